#include "export/formats.h"

#include "export/csv_writer.h"
#include "export/export_error.h"
#include "export/records_json.h"
#include "export/xls_sheet_writer.h"
#include "export/xlsx_writer.h"
#include "exchange/spectrum_files.h"
#include "exchange/table_spectra.h"
#include "report/pdf_report.h"
#include "report/table_report.h"
#include "xls/workbook.h"

#include <cctype>
#include <vector>

namespace vx::exports {
namespace {

// The first row is the default. "Excel(*.xls)" is the save dialog's first title, word for word.
constexpr ExportFormat FORMATS[] = {
    {"xls", {".xls"}, "Excel(*.xls)", write_xls, Tables::both, xls::MAX_ROWS - 1, false},
    {"xlsx", {".xlsx"}, "Excel workbook (*.xlsx)", write_xlsx, Tables::both, XLSX_MAX_ROWS - 1, false},
    {"csv", {".csv"}, "CSV (*.csv)", write_csv, Tables::both, 0, true},
    {"json", {".json"}, "", write_records_json, Tables::both, 0, true},
    {"spdx", {".spdx", ".zip"}, "IES TM-27-14 (*.spdx *.zip)", exchange::write_spdx_table, Tables::spectrum, 0, false,
     false, exchange::spdx_target},
    {"cgats", {".cgats"}, "CGATS.17 (*.cgats)", exchange::write_cgats_table, Tables::spectrum},
    {"pdf", {".pdf"}, "PDF report (*.pdf)", report::write_pdf_table, Tables::spectrum, 0, false, true, nullptr,
     report::ensure_gui},
};

bool same_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "a, b, c or d"
std::string listed(const std::vector<std::string_view>& words)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

bool listed_as(const ExportFormat& format, Listed which)
{
    switch (which) {
    case Listed::with_figures:
        return format.figures;
    case Listed::records_table:
        return format.writes(Tables::records);
    case Listed::all:
        break;
    }
    return true;
}

} // namespace

void ExportFormat::check_rows(std::size_t rows) const
{
    if (max_rows != 0 && rows > max_rows)
        throw ExportError(std::to_string(rows) + " rows do not fit in a " + std::string(id) + " file of " +
                          std::to_string(max_rows) + " rows");
}

void ExportFormat::save(const records::RecordTable& table, const std::filesystem::path& file,
                        const WriteProgress& progress) const
{
    check_rows(table.rows());
    write(table, file, progress);
}

std::span<const ExportFormat> export_formats()
{
    return FORMATS;
}

const ExportFormat& default_format()
{
    return FORMATS[0];
}

const ExportFormat* format_by_id(std::string_view id)
{
    for (const ExportFormat& format : FORMATS)
        if (same_ignoring_case(id, format.id))
            return &format;
    return nullptr;
}

const ExportFormat* format_by_suffix(const std::filesystem::path& file)
{
    const std::string suffix = file.extension().string();
    if (suffix.size() < 2)
        return nullptr;
    for (const ExportFormat& format : FORMATS)
        for (std::string_view known : format.suffixes)
            if (!known.empty() && same_ignoring_case(suffix, known))
                return &format;
    return nullptr;
}

const ExportFormat& format_by_filter(std::string_view filter)
{
    for (const ExportFormat& format : FORMATS)
        if (!format.filter.empty() && format.filter == filter)
            return format;
    return default_format();
}

std::string dialog_filters(Listed which)
{
    std::string filters;
    for (const ExportFormat& format : FORMATS) {
        if (format.filter.empty() || !listed_as(format, which))
            continue;
        if (!filters.empty())
            filters += ";;";
        filters += format.filter;
    }
    return filters;
}

std::string format_ids_text(Listed which)
{
    std::vector<std::string_view> ids;
    for (const ExportFormat& format : FORMATS)
        if (listed_as(format, which))
            ids.push_back(format.id);
    return listed(ids);
}

std::string format_suffixes_text()
{
    std::vector<std::string_view> suffixes;
    for (const ExportFormat& format : FORMATS)
        suffixes.push_back(format.suffixes[0]);
    return listed(suffixes);
}

} // namespace vx::exports
