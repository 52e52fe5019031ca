#include "export/records_json.h"

#include "export/export_error.h"
#include "export/text_width.h"
#include "records/identification.h"
#include "records/record_set.h"
#include "records/texts.h"
#include "xls/output_file.h"
#include "xls/replace_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vx::exports {
namespace {

using records::Cell;
using records::CellKind;
using records::ColumnContent;
using records::RecordSet;
using records::TableColumn;

constexpr std::size_t FLUSH_AT = 1 << 16;

std::string_view sentinel_name(protocol::Sentinel kind)
{
    switch (kind) {
    case protocol::Sentinel::NoFlash:
        return "no_flash";
    case protocol::Sentinel::HasFlash:
        return "has_flash";
    case protocol::Sentinel::NoData:
        return "no_data";
    }
    return "unknown";
}

void append_sentinel(std::string& out, protocol::Sentinel kind)
{
    out += "null,\"sentinel\":\"";
    out += sentinel_name(kind);
    out += '"';
}

// The stored single-precision value in its shortest exact form, as a JSON number; JSON has no
// not-a-number or infinity, so those become null with their name beside.
void append_number(std::string& out, double widened)
{
    const auto value = static_cast<float>(widened); // exact: the record held this float
    if (!std::isfinite(value)) {
        out += "null,\"not_finite\":";
        out += std::isnan(value) ? "\"nan\"" : (value > 0 ? "\"inf\"" : "\"-inf\"");
        return;
    }
    if (value == 0 && std::signbit(value)) {
        out += "-0.0"; // "-0" reads as the integer 0 in many readers; the table shows the sign
        return;
    }
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// A measured value: the stored number, or null with the sentinel's kind.
void append_value(std::string& out, const Cell& cell)
{
    if (cell.kind == CellKind::sentinel) {
        append_sentinel(out, cell.sentinel);
    } else {
        append_number(out, cell.number);
    }
}

void append_unit(std::string& out, const TableColumn& column)
{
    out += "\"unit\":";
    out += column.unit ? json_string(*column.unit) : std::string("null");
    out += ",\"decimals\":";
    out += column.decimals ? std::to_string(*column.decimals) : std::string("null");
}

// The parts of a record's object that every record of the set shares (its identity, each
// column's key, title and unit) are made once; per record only the values are written.
class RecordWriter {
public:
    explicit RecordWriter(const records::RecordTable& table) : _table(table), _set(table.record_set())
    {
        if (!_set || !_set->family) {
            throw ExportError("only a table of records is written as JSON");
        }
        _identity = "{\"serial_number\":" + std::to_string(_set->identity.serial_number) +
                    ",\"meter_number\":" + std::to_string(_set->identity.meter_number) +
                    ",\"family\":" + std::to_string(_set->family->ui_index) +
                    ",\"firmware\":" + json_string(records::firmware_text(_set->identity.firmware)) +
                    ",\"mode\":" + std::to_string(_set->mode) + ",\"number\":";
        const auto& columns = table.columns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            add_column(columns[c], c);
        }
    }

    void append(std::string& out, std::size_t row) const
    {
        out += _identity;
        out += std::to_string(_set->records.at(row).number);
        if (_name) {
            out += ",\"name\":";
            out += json_string(_table.cell(row, *_name).text);
        }
        if (!_values.empty()) {
            append_values(out, row);
        }
        if (!_points.empty()) {
            append_spectrum(out, row);
        }
        if (!_figures.empty()) {
            append_figures(out, row);
        }
        out += "}";
    }

private:
    struct Part {
        std::string head; // its key, title, and unit with its decimals
        std::size_t column;
        std::string tail;
    };

    void add_column(const TableColumn& column, std::size_t c)
    {
        switch (column.content) {
        case ColumnContent::name:
            _name = c;
            return;
        case ColumnContent::ordinal:
            return; // the record's number goes with its identity
        case ColumnContent::measure:
        case ColumnContent::probe: {
            const std::string_view title =
                column.title_id ? records::text(column.title_id, _table.language()) : std::string_view(column.title);
            std::string head = json_string(column.key) + ":{\"title\":" + json_string(title) + ",";
            if (column.content == ColumnContent::measure) {
                append_unit(head, column);
                head += ",\"value\":";
            }
            _values.push_back({std::move(head), c, {}});
            return;
        }
        case ColumnContent::point: {
            std::string head = "{\"wavelength_nm\":" + std::to_string(column.wavelength_nm.value_or(0)) + ",";
            append_unit(head, column);
            head += ",\"value\":";
            _points.push_back({std::move(head), c, {}});
            return;
        }
        case ColumnContent::figure:
            _figures.push_back({json_string(column.key) + ":{\"title\":" + json_string(column.title) + ",\"value\":", c,
                                ",\"unit\":" + (column.unit ? json_string(*column.unit) : std::string("null")) +
                                    ",\"decimals\":" + std::to_string(column.decimals.value_or(0)) +
                                    ",\"estimate\":" + (column.estimate ? "true" : "false") +
                                    (column.certainty.empty() ? std::string()
                                                              : ",\"certainty\":" + json_string(column.certainty)) +
                                    "}"});
            return;
        case ColumnContent::flag:
            _flags.push_back({json_string(column.key) + ":", c, {}});
            return;
        case ColumnContent::note:
            _note = json_string(column.title);
            return;
        }
    }

    void append_values(std::string& out, std::size_t row) const
    {
        const auto& columns = _table.columns();
        out += ",\"values\":{";
        bool first = true;
        for (const Part& part : _values) {
            if (!first) {
                out += ",";
            }
            first = false;
            out += part.head;
            const TableColumn& column = columns[part.column];
            const Cell cell = _table.cell(row, part.column);
            if (column.content == ColumnContent::probe) {
                out += "\"probe_key\":" + json_string(_set->records.at(row).probe_key);
            } else {
                append_value(out, cell);
            }
            out += ",\"text\":" + json_string(records::cell_text(cell, column, _table.language())) + "}";
        }
        out += "}";
    }

    void append_spectrum(std::string& out, std::size_t row) const
    {
        out += ",\"spectrum\":[";
        bool first = true;
        for (const Part& point : _points) {
            if (!first) {
                out += ",";
            }
            first = false;
            out += point.head;
            append_value(out, _table.cell(row, point.column));
            out += "}";
        }
        out += "]";
    }

    // Each figure as the table shows it, which is a JSON number as it stands; null where the
    // spectrum gives none, with the sentinel kind that kept it from having any.
    void append_figures(std::string& out, std::size_t row) const
    {
        out += ",\"metrics\":{";
        if (_note) {
            out += "\"estimate_note\":" + *_note + ",";
        }
        for (const Part& flag : _flags) {
            out += flag.head;
            out += _table.cell(row, flag.column).flag ? "true," : "false,";
        }
        out += "\"figures\":{";
        bool first = true;
        for (const Part& figure : _figures) {
            if (!first) {
                out += ",";
            }
            first = false;
            out += figure.head;
            const Cell cell = _table.cell(row, figure.column);
            if (cell.kind == CellKind::sentinel) {
                append_sentinel(out, cell.sentinel);
            } else if (cell.kind == CellKind::number && std::isfinite(cell.number)) {
                out += records::cell_text(cell, _table.columns()[figure.column], _table.language());
            } else {
                out += "null";
            }
            out += figure.tail;
        }
        out += "}}";
    }

    const records::RecordTable& _table;
    const RecordSet* _set;
    std::string _identity; // the object's opening up to the record's number
    std::optional<std::size_t> _name;
    std::optional<std::string> _note;
    std::vector<Part> _values;
    std::vector<Part> _points;
    std::vector<Part> _figures;
    std::vector<Part> _flags;
};

void flush(std::string& pending, xls::OutputFile& out)
{
    out.write(std::span(reinterpret_cast<const std::uint8_t*>(pending.data()), pending.size()));
    pending.clear();
}

} // namespace

std::string json_string(std::string_view text)
{
    require_utf8(text);
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char* const hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}


void write_records_json(const records::RecordTable& table, const std::filesystem::path& file,
                        const WriteProgress& progress)
{
    try {
        const RecordWriter writer(table);
        xls::replace_file(file, [&](xls::OutputFile& out) {
            std::string pending = "[";
            const std::size_t rows = table.rows();
            for (std::size_t i = 0; i < rows; ++i) {
                pending += i == 0 ? "\n" : ",\n";
                writer.append(pending, i);
                if (pending.size() >= FLUSH_AT) {
                    flush(pending, out);
                }
                if (progress) {
                    progress(i + 1, rows);
                }
            }
            pending += "\n]\n";
            flush(pending, out);
        }, xls::Temporary::unnamed, [&] {
            if (progress) {
                progress(table.rows(), table.rows()); // the last word before it takes the name
            }
        });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
