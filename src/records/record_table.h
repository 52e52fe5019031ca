#pragma once
// A record set's presentation, worked out once: columns that each carry a stable key (the name
// files use), a title in the table's language, a unit and decimals; and cells, each a number, a
// sentinel kind, a text (a name, a probe's name) or nothing. Every view and every writer reads
// a table, so two outputs cannot disagree about a cell. Cells are made when asked: a table is a
// view over data that outlives it, and texts of text cells point into that data.
#include "protocol/record_values.h"
#include "records/language.h"
#include "records/texts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::records {

struct Record;
struct RecordSet;

enum class CellKind : std::uint8_t { empty, number, sentinel, text, flag };

struct Cell {
    CellKind kind = CellKind::empty;
    double number = 0; // CellKind::number, as stored (may be not-a-number or infinite)
    protocol::Sentinel sentinel = protocol::Sentinel::NoData; // CellKind::sentinel
    bool flag = false;     // CellKind::flag
    std::string_view text; // CellKind::text; lives as long as the data the table views

    static Cell of(const protocol::Value& value);
    static Cell of_number(double number) { return {CellKind::number, number, {}, false, {}}; }
    static Cell of_text(std::string_view text) { return {CellKind::text, 0, {}, false, text}; }
    static Cell of_flag(bool flag) { return {CellKind::flag, 0, {}, flag, {}}; }
};

// What a column holds, for writers that lay parts of a record out differently (JSON).
enum class ColumnContent : std::uint8_t {
    name,     // the record's name
    ordinal,  // the record's number
    measure,  // a measured value
    probe,    // a probe's name in place of a value
    point,    // one point of the spectrum
    figure,   // a colour figure worked out from the spectrum
    flag,     // a yes/no about the spectrum
    note,     // a sentence in the title, no cells
};

// How a sentinel cell reads.
enum class SentinelText : std::uint8_t {
    words,   // "无频闪"/"No" for no flicker, "----" for the others
    zero,    // 0 with the column's decimals, as the spectral table shows a missing point
    nothing, // empty: a figure that cannot be worked out
};

struct TableColumn {
    std::string key;            // language-free: the JSON key and the name a script looks for
    TextId title_id = nullptr;  // the title's text, where it is one of the program's texts
    std::string title;          // in the table's language, as the window shows it (may hold a line break)
    std::string sheet_title;    // as files write it, on one line
    ColumnContent content = ColumnContent::measure;
    std::optional<std::string> unit; // the unit's name ("" for none); nothing when the unit is unknown
    std::optional<int> decimals;     // of numbers; nothing: shortest exact form
    SentinelText sentinel_text = SentinelText::words;
    std::optional<int> wavelength_nm; // ColumnContent::point
    bool estimate = false;            // ColumnContent::figure: depends on light the meter does not record
    std::string_view certainty;       // ColumnContent::figure: "exact", "estimate", "lower_bound" or
                                      // "needs_wider_range"; empty for a spread
    std::string_view yes, no;         // ColumnContent::flag, in the table's language
};

// The text of a cell: a number with the column's decimals (ties to even) or in its shortest
// exact form when they are unknown, a sentinel as the column says, a text as it is, a flag in
// words.
std::string cell_text(const Cell& cell, const TableColumn& column, Language language);
void append_cell_text(std::string& out, const Cell& cell, const TableColumn& column, Language language);

// The number of a cell as its text reads it, for files that keep numbers as numbers; nothing
// for a text, a flag, an empty cell, a sentinel that does not read as 0, a number whose decimals
// are unknown, and a value no file holds as a number (not-a-number, infinity).
std::optional<double> cell_number(const Cell& cell, const TableColumn& column);

class RecordTable {
public:
    virtual ~RecordTable() = default;
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    const std::vector<TableColumn>& columns() const { return _columns; }
    std::size_t column_count() const { return _columns.size(); }
    Language language() const { return _language; }

    virtual std::size_t rows() const = 0;
    virtual Cell cell(std::size_t row, std::size_t column) const = 0;
    // The records behind the rows, for writers that add what a record is (identity, number):
    // nothing for a table that is not one record per row.
    virtual const RecordSet* record_set() const { return nullptr; }

    std::string text(std::size_t row, std::size_t column) const;
    std::optional<double> number(std::size_t row, std::size_t column) const;

protected:
    RecordTable(Language language, std::vector<TableColumn> columns);
    std::vector<TableColumn>& mutable_columns() { return _columns; }

private:
    Language _language;
    std::vector<TableColumn> _columns;
};

// The columns of one table followed by those of another, row by row; both have the same rows
// (the first's records).
class JoinedTable final : public RecordTable {
public:
    JoinedTable(const RecordTable& first, const RecordTable& second);
    std::size_t rows() const override { return _first.rows(); }
    Cell cell(std::size_t row, std::size_t column) const override;
    const RecordSet* record_set() const override { return _first.record_set(); }

private:
    const RecordTable& _first;
    const RecordTable& _second;
};

// A column's key from its English title: lower case, runs of other characters as one "_"
// ("Flic Freq" -> "flic_freq").
std::string column_key(std::string_view english_title);

} // namespace vx::records
