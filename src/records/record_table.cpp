#include "records/record_table.h"

#include "records/value_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vx::records {

Cell Cell::of(const protocol::Value& value)
{
    if (const auto number = value.number())
        return of_number(*number);
    return {CellKind::sentinel, 0, *value.sentinel(), false, {}};
}

void append_cell_text(std::string& out, const Cell& cell, const TableColumn& column, Language language)
{
    switch (cell.kind) {
    case CellKind::empty:
        return;
    case CellKind::number:
        if (column.decimals)
            append_value_text(out, cell.number, *column.decimals);
        else
            out += shortest_value_text(cell.number);
        return;
    case CellKind::sentinel:
        switch (column.sentinel_text) {
        case SentinelText::words:
            out += sentinel_text(cell.sentinel, language);
            return;
        case SentinelText::zero:
            append_value_text(out, 0.0, column.decimals.value_or(0));
            return;
        case SentinelText::nothing:
            return;
        }
        return;
    case CellKind::text:
        out += cell.text;
        return;
    case CellKind::flag:
        out += cell.flag ? column.yes : column.no;
        return;
    }
}

std::string cell_text(const Cell& cell, const TableColumn& column, Language language)
{
    std::string text;
    append_cell_text(text, cell, column, language);
    return text;
}

std::optional<double> cell_number(const Cell& cell, const TableColumn& column)
{
    if (!column.decimals)
        return std::nullopt;
    if (cell.kind == CellKind::sentinel && column.sentinel_text == SentinelText::zero)
        return 0.0;
    if (cell.kind != CellKind::number || !std::isfinite(cell.number))
        return std::nullopt;
    return shown_value(cell.number, *column.decimals);
}

RecordTable::RecordTable(Language language, std::vector<TableColumn> columns)
    : _language(language), _columns(std::move(columns))
{
}

std::string RecordTable::text(std::size_t row, std::size_t column) const
{
    return cell_text(cell(row, column), _columns.at(column), _language);
}

std::optional<double> RecordTable::number(std::size_t row, std::size_t column) const
{
    return cell_number(cell(row, column), _columns.at(column));
}

namespace {
std::vector<TableColumn> joined_columns(const RecordTable& first, const RecordTable& second)
{
    if (first.rows() != second.rows())
        throw std::invalid_argument("joined tables have the same rows");
    std::vector<TableColumn> columns = first.columns();
    columns.insert(columns.end(), second.columns().begin(), second.columns().end());
    return columns;
}
} // namespace

JoinedTable::JoinedTable(const RecordTable& first, const RecordTable& second)
    : RecordTable(first.language(), joined_columns(first, second)), _first(first), _second(second)
{
}

Cell JoinedTable::cell(std::size_t row, std::size_t column) const
{
    const std::size_t split = _first.column_count();
    return column < split ? _first.cell(row, column) : _second.cell(row, column - split);
}

std::string column_key(std::string_view english_title)
{
    std::string key;
    for (char c : english_title) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        else if (!key.empty() && key.back() != '_')
            key.push_back('_');
    }
    while (!key.empty() && key.back() == '_')
        key.pop_back();
    return key;
}

} // namespace vx::records
