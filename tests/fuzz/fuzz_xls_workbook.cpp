// The .xls writer fed arbitrary sheet names, cell positions and texts. Each input builds a
// workbook, saves it and reads it back with a small strict reader (xls_structure.h): the file
// must keep the container's and BIFF8's rules and hold exactly the cells written, each write
// must succeed or throw XlsError exactly as the writer promises, and a refused write must leave
// the sheet as it was.
//
// Input: byte 0 gives 1-4 sheet names to try, each a text (below); then cell writes until the
// input ends, each an op byte:
//   bits 0-1  which sheet (modulo the sheets that were added)
//   bits 2-3  the text: 0 raw bytes (length byte, bytes), 1 code points (count byte, 3 bytes
//             each), 2 a few code points repeated up to ~40,000 UTF-16 units (count byte, code
//             points, 16-bit repeat), 3 empty (clears the cell)
//   bits 4-5  the position: 0 row and column below 8 (a byte each), 1 16-bit row and byte
//             column, 2 rows and columns past the limits (17-bit row, 9-bit column), 3 the last
//   bit 6     reuse the previous text instead
#include "fuzz_input.h"
#include "scratch_dir.h"
#include "xls/workbook.h"
#include "xls_structure.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

using vx::fuzz::FuzzInput;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t MAX_CELL_UNITS = 32767;
constexpr std::size_t REPEAT_UNITS = 40000;
// Keeps one input's workbook small enough for thousands of inputs a second.
constexpr std::size_t WORKBOOK_UNIT_BUDGET = 150000;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "xls fuzz: %s\n", what);
        std::abort();
    }
}

// Strict UTF-8 to UTF-16, written apart from the writer's own: empty when `text` is not UTF-8.
std::optional<std::u16string> utf16_of(const std::string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return std::nullopt;
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Any scalar value: surrogates are moved out of their range, so the text stays valid UTF-8.
std::string code_points(FuzzInput& input, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t raw = input.byte() | input.byte() << 8 | input.byte() << 16;
        char32_t code = raw % 0x110000;
        if (code >= 0xD800 && code <= 0xDFFF)
            code -= 0x800;
        append_utf8(text, code);
    }
    return text;
}

std::string make_text(FuzzInput& input, int kind, std::size_t& budget)
{
    switch (kind) {
    case 0:
        return input.text(input.byte());
    case 1:
        return code_points(input, input.byte() % 64);
    case 2: {
        const std::string fragment = code_points(input, 1 + input.byte() % 8);
        const std::size_t fragment_units = utf16_of(fragment)->size();
        std::size_t repeat = input.u16() % (REPEAT_UNITS / fragment_units + 1);
        if (repeat * fragment_units > budget)
            repeat = 1;
        std::string text;
        for (std::size_t i = 0; i < repeat; ++i)
            text += fragment;
        return text;
    }
    default:
        return {};
    }
}

// One file per process, so parallel fuzzing jobs never share it; removed at exit.
struct OutputPath {
    fs::path path = vx::fuzz::scratch_dir() / ("vx-fuzz-workbook-" + std::to_string(::getpid()) + ".xls");
    ~OutputPath()
    {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

using Cells = std::map<std::pair<std::uint32_t, std::uint32_t>, std::u16string>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static OutputPath output;
    FuzzInput input(data, size);
    std::size_t budget = WORKBOOK_UNIT_BUDGET;

    vx::xls::Workbook workbook;
    std::vector<vx::xls::Sheet*> sheets;
    std::vector<std::u16string> names;
    const int tries = 1 + input.byte() % 4;
    for (int i = 0; i < tries; ++i) {
        const std::string name = make_text(input, input.byte() % 3, budget);
        try {
            sheets.push_back(&workbook.add_sheet(name));
            const auto units = utf16_of(name);
            require(units && !units->empty() && units->size() <= 31, "a bad sheet name was taken");
            names.push_back(*units);
        } catch (const vx::xls::XlsError&) {
        }
    }

    std::vector<Cells> expected(sheets.size());
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::string text;
    while (!input.empty()) {
        const std::uint8_t op = input.byte();
        if (!(op & 0x40))
            text = make_text(input, (op >> 2) & 0x03, budget);
        switch ((op >> 4) & 0x03) {
        case 0:
            row = input.byte() % 8, column = input.byte() % 8;
            break;
        case 1:
            row = input.u16(), column = input.byte();
            break;
        case 2:
            row = input.u16() | (input.byte() & 1u) << 16, column = input.u16() % 512;
            break;
        default:
            break;
        }
        if (sheets.empty())
            continue;
        const std::size_t sheet = (op & 0x03) % sheets.size();
        const auto units = utf16_of(text);
        const bool valid = row < vx::xls::MAX_ROWS && column < vx::xls::MAX_COLUMNS && units
            && units->size() <= MAX_CELL_UNITS;
        try {
            sheets[sheet]->write(row, column, text);
            require(valid, "a write that breaks the limits was taken");
            if (units->empty())
                expected[sheet].erase({row, column});
            else
                expected[sheet][{row, column}] = *units;
            budget -= std::min(budget, units->size());
        } catch (const vx::xls::XlsError&) {
            require(!valid, "a valid write was refused");
        }
    }

    try {
        workbook.save(output.path);
        require(!sheets.empty(), "a workbook without sheets was saved");
    } catch (const vx::xls::XlsError&) {
        require(sheets.empty(), "a workbook with sheets could not be saved");
        return 0;
    }

    std::vector<vx::fuzz::SheetRead> read;
    try {
        read = vx::fuzz::read_xls_structure(output.path);
    } catch (const std::runtime_error& broken) {
        require(false, broken.what());
    }
    require(read.size() == sheets.size(), "sheet count differs");
    for (std::size_t i = 0; i < read.size(); ++i) {
        require(read[i].name == names[i], "sheet name differs");
        require(read[i].cells == expected[i], "cells differ from what was written");
    }
    return 0;
}
