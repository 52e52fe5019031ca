#pragma once
// Comma-separated values (RFC 4180) in UTF-8: the header line, then one line per row, each cell
// the text the table shows (numbers with their unit's decimals and a point).
#include "export/write_progress.h"
#include "records/record_table.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vx::exports {

// Replaces `file` only once every line is written; throws ExportError and leaves `file` as it
// was on any failure (a text that is not UTF-8, a folder that cannot be written, a throw from
// `progress`).
void write_csv(const records::RecordTable& table, const std::filesystem::path& file, const WriteProgress& progress = {});

// Appends `text` as one field: in double quotes, with its quotes doubled, when it holds a comma,
// a double quote, a carriage return or a line feed; as it is otherwise.
void append_csv_field(std::string& line, std::string_view text);

// Appends the text a cell is written as. A spreadsheet that opens the file would take a text that
// starts with "=", "+", "-", "@", a tab or a carriage return for a formula and work it out
// (a record named "=1+1", or worse); such a text cell gets a leading "'", which spreadsheets
// show as text. Numbers never do ("-12.5" stays as it is), nor do texts that read as a number.
void append_csv_cell_text(std::string& out, const records::Cell& cell, const records::TableColumn& column,
                          records::Language language);

} // namespace vx::exports
