#include "xls/workbook_stream.h"

#include "xls/biff_records.h"
#include "xls/byte_builder.h"
#include "xls/shared_strings.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vx::xls {
namespace {

constexpr std::uint16_t BIFF8 = 0x0600;
constexpr std::uint16_t SUBSTREAM_GLOBALS = 0x0005;
constexpr std::uint16_t SUBSTREAM_WORKSHEET = 0x0010;
constexpr std::uint16_t CODEPAGE_UTF16 = 1200;
constexpr std::uint16_t DEFAULT_CELL_XF = 15; // XF 0-14 are style records, 15 is the first cell format
constexpr std::uint16_t STYLE_XF_COUNT = 15;
constexpr std::uint16_t FONT_COUNT = 4; // font index 4 does not exist in BIFF, so four come first
constexpr std::uint16_t DEFAULT_ROW_HEIGHT = 0x00FF; // 12.75 pt in twips
constexpr std::uint32_t ROW_BLOCK = 32;              // rows per block, as Excel groups them

void write_bof(RecordWriter& out, std::uint16_t substream)
{
    ByteBuilder body(16);
    body.u16(BIFF8).u16(substream);
    body.u16(0x0DBB).u16(0x07CC); // build and year of the application that wrote the file
    body.u32(0).u32(0x0006);      // file history flags, lowest BIFF version that reads the file
    out.write(record::BOF, body.view());
}

void write_u16_record(RecordWriter& out, std::uint16_t type, std::uint16_t value)
{
    ByteBuilder body(2);
    body.u16(value);
    out.write(type, body.view());
}

void write_window1(RecordWriter& out)
{
    ByteBuilder body(18);
    body.u16(0).u16(0).u16(0x4000).u16(0x2000); // position and size in twips
    body.u16(0x0038);                           // horizontal and vertical scroll bars, sheet tabs
    body.u16(0).u16(0).u16(1);                  // active sheet, first visible tab, selected tabs
    body.u16(0x0258);                           // tab bar width: 600 per mille
    out.write(record::WINDOW1, body.view());
}

void write_font(RecordWriter& out)
{
    static constexpr std::u16string_view name = u"Arial";
    ByteBuilder body(16 + name.size());
    body.u16(200);    // 10 pt in twips
    body.u16(0);      // not italic, not struck out
    body.u16(0x7FFF); // the window text colour
    body.u16(400);    // normal weight
    body.u16(0);      // neither superscript nor subscript
    body.u8(0).u8(0).u8(0).u8(0); // underline, family, character set, reserved
    body.u8(static_cast<std::uint8_t>(name.size())).u8(0).latin1(name);
    out.write(record::FONT, body.view());
}

// Style XFs have no parent (0xFFF) and, but for the Normal style, use none of their own attributes.
void write_xf(RecordWriter& out, bool style, std::uint8_t used_attributes)
{
    ByteBuilder body(20);
    body.u16(0).u16(0);                         // font, number format "General"
    body.u16(style ? 0xFFF5 : 0x0001);          // locked; style XF with no parent / cell XF with parent 0
    body.u8(0x20).u8(0).u8(0).u8(used_attributes); // bottom-aligned, no rotation, no indent
    body.u32(0).u32(0);                         // no borders
    body.u16(0x20C0);                           // pattern colours: system foreground 0x40, background 0x41
    out.write(record::XF, body.view());
}

void write_formats(RecordWriter& out)
{
    write_xf(out, true, 0x00);
    for (std::uint16_t i = 1; i < STYLE_XF_COUNT; ++i) {
        write_xf(out, true, 0xF4);
    }
    write_xf(out, false, 0x00);

    ByteBuilder normal_style(4);
    normal_style.u16(0x8000).u8(0).u8(0xFF); // built-in style 0 ("Normal") on XF 0
    out.write(record::STYLE, normal_style.view());
}

// Returns the stream offset of the sheet position field, filled in once the sheet is written.
std::uint64_t write_boundsheet(RecordWriter& out, std::u16string_view name)
{
    const bool compressed = std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit <= 0xFF; });
    ByteBuilder body(8 + 2 * name.size());
    body.u32(0);      // sheet BOF offset, patched later
    body.u8(0).u8(0); // visible worksheet
    body.u8(static_cast<std::uint8_t>(name.size())).u8(compressed ? 0 : 1);
    compressed ? body.latin1(name) : body.utf16(name);
    const std::uint64_t field = out.position() + 4;
    out.write(record::BOUNDSHEET, body.view());
    return field;
}

struct Extent {
    std::uint32_t first_row = 0, last_row = 0; // last is one past the end
    std::uint16_t first_column = 0, last_column = 0;
};

Extent extent_of(const CellSequence& cells)
{
    if (cells.empty()) {
        return {};
    }
    Extent extent{cells.front().row(), cells.back().row() + 1, 0xFF, 0};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        extent.first_column = std::min(extent.first_column, cells[i].column());
        extent.last_column = std::max<std::uint16_t>(extent.last_column, cells[i].column() + 1);
    }
    return extent;
}

void write_dimensions(RecordWriter& out, const Extent& extent)
{
    ByteBuilder body(14);
    body.u32(extent.first_row).u32(extent.last_row).u16(extent.first_column).u16(extent.last_column).u16(0);
    out.write(record::DIMENSIONS, body.view());
}

void append_row(ByteBuilder& out, std::uint32_t row, std::uint16_t first_column, std::uint16_t last_column)
{
    std::array<std::uint8_t, 16> body{};
    body[0] = static_cast<std::uint8_t>(row);
    body[1] = static_cast<std::uint8_t>(row >> 8);
    body[2] = static_cast<std::uint8_t>(first_column);
    body[3] = static_cast<std::uint8_t>(first_column >> 8);
    body[4] = static_cast<std::uint8_t>(last_column);
    body[5] = static_cast<std::uint8_t>(last_column >> 8);
    body[6] = static_cast<std::uint8_t>(DEFAULT_ROW_HEIGHT);
    body[7] = static_cast<std::uint8_t>(DEFAULT_ROW_HEIGHT >> 8);
    // Bytes 8-11 stay zero; then the always-set bit 8 and the default format.
    store_u32(std::span<std::uint8_t, 4>(body.data() + 12, 4), 0x0100 | (std::uint32_t{DEFAULT_CELL_XF} << 16));
    append_record(out, record::ROW, body);
}

// Rows go in blocks of 32: the ROW records of a block, then its cells. A block's records are
// put together first and handed on in one piece.
void write_cell_table(RecordWriter& out, const CellSequence& cells)
{
    std::array<std::uint8_t, 10> label{};
    label[4] = static_cast<std::uint8_t>(DEFAULT_CELL_XF);
    ByteBuilder records(MAX_RECORD_BODY);
    std::size_t i = 0;
    while (i < cells.size()) {
        records.clear();
        const std::uint32_t block = cells[i].row() / ROW_BLOCK;
        std::size_t block_end = i;
        while (block_end < cells.size() && cells[block_end].row() / ROW_BLOCK == block) {
            ++block_end;
        }
        for (std::size_t row_start = i; row_start < block_end;) {
            std::size_t row_end = row_start;
            while (row_end < block_end && cells[row_end].row() == cells[row_start].row()) {
                ++row_end;
            }
            append_row(records, cells[row_start].row(), cells[row_start].column(),
                       static_cast<std::uint16_t>(cells[row_end - 1].column() + 1));
            row_start = row_end;
        }
        for (; i < block_end; ++i) {
            const CellEntry cell = cells[i];
            label[0] = static_cast<std::uint8_t>(cell.row());
            label[1] = static_cast<std::uint8_t>(cell.row() >> 8);
            label[2] = static_cast<std::uint8_t>(cell.column());
            label[3] = 0;
            store_u32(std::span<std::uint8_t, 4>(label.data() + 6, 4), cell.string);
            append_record(records, record::LABELSST, label);
        }
        out.write_framed(records.view());
    }
}

void write_window2(RecordWriter& out, bool active)
{
    // Grid lines, headers, zeros, default header colour, outline symbols; the active sheet
    // is also selected and shown.
    ByteBuilder body(18);
    body.u16(active ? 0x06B6 : 0x00B6);
    body.u16(0).u16(0);        // top row, left column
    body.u16(0x40).u16(0);     // grid line colour: the system default
    body.u16(0).u16(0).u32(0); // zoom factors: default
    out.write(record::WINDOW2, body.view());
}

std::uint32_t count_references(std::span<const SheetContent> sheets)
{
    std::size_t total = 0;
    for (const SheetContent& sheet : sheets) {
        total += sheet.cells.size();
    }
    return static_cast<std::uint32_t>(total);
}

} // namespace

void write_workbook_stream(ByteSink& sink, const StringPool& strings, std::span<const SheetContent> sheets)
{
    RecordWriter out(sink);

    write_bof(out, SUBSTREAM_GLOBALS);
    write_u16_record(out, record::INTERFACEHDR, CODEPAGE_UTF16);
    write_u16_record(out, record::MMS, 0);
    out.write(record::INTERFACEEND, {});
    write_u16_record(out, record::CODEPAGE, CODEPAGE_UTF16);
    write_window1(out);
    write_u16_record(out, record::DATE1904, 0);
    write_u16_record(out, record::PRECISION, 1);
    write_u16_record(out, record::BOOKBOOL, 0);
    for (std::uint16_t i = 0; i < FONT_COUNT; ++i) {
        write_font(out);
    }
    write_formats(out);
    std::vector<std::uint64_t> sheet_offset_fields;
    for (const SheetContent& sheet : sheets) {
        sheet_offset_fields.push_back(write_boundsheet(out, sheet.name));
    }
    write_shared_strings(out, strings, count_references(sheets));
    out.write(record::END_OF_FILE, {});

    for (std::size_t s = 0; s < sheets.size(); ++s) {
        out.patch_u32(sheet_offset_fields[s], static_cast<std::uint32_t>(out.position()));
        write_bof(out, SUBSTREAM_WORKSHEET);
        write_dimensions(out, extent_of(sheets[s].cells));
        write_cell_table(out, sheets[s].cells);
        write_window2(out, s == 0);
        out.write(record::END_OF_FILE, {});
    }
}

} // namespace vx::xls
