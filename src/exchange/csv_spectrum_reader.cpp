/*
 * Reads a spectrum from lines of two fields, a wavelength and a value. read_csv_spectrum goes line
 * by line, lets fields_of split each one and parsed_number read both halves, and accepts text in
 * place of numbers only on the first line that is neither blank nor a comment. Points keep the
 * file's order and line numbers; their count, range and order are checked later by resampled.
 */
#include "exchange/spectrum_readers.h"

#include <cctype>
#include <string>

namespace vx::exchange {
namespace {

std::string_view without_blanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The line's fields; a field in double quotes loses them.
std::vector<std::string_view> fields_of(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        // Each of the three separators splits wherever it stands, so "400;0,5" makes three fields
        // and is refused.
        const std::size_t end = line.find_first_of(",;\t", start);
        std::string_view field = without_blanks(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        out.push_back(field);
        if (end == std::string_view::npos)
            return out;
        // After a separator at the very end this equals the line's length, and the next round adds
        // an empty last field.
        start = end + 1;
    }
}

// A title line names its columns in words: printable text with a letter in it.
bool reads_as_title(std::string_view line)
{
    bool letter = false;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t')
            return false;
        // Bytes from 0x80 up belong to UTF-8 letters outside ASCII, so a title in another language
        // passes.
        letter = letter || std::isalpha(byte) || byte >= 0x80;
    }
    return letter;
}

} // namespace

SampledSpectrum read_csv_spectrum(std::string_view content)
{
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    // Left in place, the mark would keep the first wavelength from parsing, and its bytes would
    // count as letters: a first line "400,0.5" would be dropped as a title.
    if (content.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK)
        content.remove_prefix(BYTE_ORDER_MARK.size());
    SampledSpectrum out;
    out.line = 1;
    int line_number = 0;
    bool title_allowed = true;
    std::size_t start = 0;
    // `start` may equal the size, which gives an empty last line that is skipped. Once the last
    // line is read, `start` is the size plus one and the loop ends.
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view line = without_blanks(content.substr(start, end - start));
        start = end + 1;
        ++line_number;
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string_view> fields = fields_of(line);
        // Stops at two fields, so a missing value, as in "400,", stays visible as an empty field.
        while (fields.size() > 2 && fields.back().empty())
            fields.pop_back(); // a spreadsheet's empty columns at the end
        const auto nm = fields.size() == 2 ? parsed_number(fields[0]) : std::nullopt;
        const auto value = fields.size() == 2 ? parsed_number(fields[1]) : std::nullopt;
        if (nm && value) {
            out.points.push_back({*nm, *value, line_number});
        } else if (title_allowed && fields.size() == 2 && reads_as_title(line)) {
            out.line = line_number + 1; // a title line such as "wavelength,value"
        } else {
            throw ImportError(ImportProblem::malformed, line_number,
                              "expected a wavelength and a value separated by a comma");
        }
        // Not reached for blank and comment lines, so a title may follow them.
        title_allowed = false;
    }
    return out;
}

} // namespace vx::exchange
