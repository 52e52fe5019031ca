#include "config/ini.h"

#include "config/table_file.h"
#include "config/tables.h"

#include <algorithm>
#include <optional>
#include <set>

namespace vx::config {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view BLANKS = " \t\f\v";
constexpr std::size_t QUOTE_LIMIT = 60;
// Our lines are a few dozen bytes; a longer one is no table text.
constexpr std::size_t MAX_LINE_BYTES = 4096;

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

// Quotes a line in an error message, cut short on a character boundary.
std::string quoted(std::string_view text)
{
    if (text.size() <= QUOTE_LIMIT) {
        return std::string(text);
    }
    std::size_t cut = QUOTE_LIMIT;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "...";
}

int line_of_offset(std::string_view text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Splits on \n, \r\n and a lone \r alike, so files saved on any system read the same.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

struct RawSection {
    std::string name;
    int line = 0;
    std::vector<std::pair<std::string, IniValue>> keys; // file order
};

class Parser {
public:
    explicit Parser(const std::filesystem::path& file) : _file(file) { }

    void feed(std::string_view line, int number)
    {
        const auto content = trimmed(line);
        if (content.starts_with('#') || content.starts_with(';')) {
            return;
        }
        if (content.empty()) {
            // A blank line may sit inside a continued value; it counts only if more follows.
            if (_open_value != nullptr) {
                ++_pending_blank_lines;
            }
            return;
        }
        const auto indent = static_cast<int>(line.find_first_not_of(BLANKS));
        if (_open_value != nullptr && indent > _indent) {
            _open_value->text.append(_pending_blank_lines + 1, '\n');
            _open_value->text.append(content);
            _pending_blank_lines = 0;
            return;
        }
        _open_value = nullptr;
        _pending_blank_lines = 0;
        _indent = indent;
        if (content.starts_with('[')) {
            start_section(content, number);
        } else {
            add_key(content, number);
        }
    }

    IniDocument finish()
    {
        IniDocument document;
        for (const auto& raw : _sections) {
            if (raw.name == "DEFAULT") {
                continue;
            }
            IniSection section{raw.name, raw.line, {}};
            for (const auto& [key, value] : raw.keys) {
                section.keys.emplace(key, value);
            }
            if (_default) {
                for (const auto& [key, value] : _sections[*_default].keys) {
                    section.keys.emplace(key, value); // keeps the section's own value
                }
            }
            document.push_back(std::move(section));
        }
        return document;
    }

private:
    [[noreturn]] void fail(int line, std::string reason) const { throw ConfigError(_file, line, std::move(reason)); }

    void start_section(std::string_view content, int number)
    {
        if (content.size() < 2 || !content.ends_with(']')) {
            fail(number, "malformed section header: " + quoted(content));
        }
        std::string name(content.substr(1, content.size() - 2));
        if (trimmed(name).empty()) {
            fail(number, "section name is empty");
        }
        if (!_section_names.insert(name).second) {
            fail(number, "duplicate section [" + name + "]");
        }
        if (name == "DEFAULT") {
            _default = _sections.size();
        }
        _sections.push_back(RawSection{std::move(name), number, {}});
    }

    void add_key(std::string_view content, int number)
    {
        const auto separator = content.find_first_of("=:");
        if (separator == std::string_view::npos) {
            fail(number, "line is neither a section, a key nor a comment: " + quoted(content));
        }
        const std::string key(trimmed(content.substr(0, separator)));
        if (key.empty()) {
            fail(number, "key name missing before '" + std::string(1, content[separator]) + "'");
        }
        if (_sections.empty()) {
            fail(number, "key " + key + " comes before the first [section]");
        }
        auto& section = _sections.back();
        const bool repeated = std::any_of(section.keys.begin(), section.keys.end(),
                                          [&](const auto& entry) { return entry.first == key; });
        if (repeated) {
            fail(number, "duplicate key " + key + " in section [" + section.name + "]");
        }
        section.keys.emplace_back(key, IniValue{std::string(trimmed(content.substr(separator + 1))), number});
        _open_value = &section.keys.back().second;
    }

    const std::filesystem::path& _file;
    std::vector<RawSection> _sections;
    std::set<std::string> _section_names;
    std::optional<std::size_t> _default;
    IniValue* _open_value = nullptr; // the value a deeper-indented line continues
    int _indent = 0;
    std::size_t _pending_blank_lines = 0;
};

} // namespace

bool is_valid_utf8(std::string_view bytes, std::size_t& bad_offset)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            bad_offset = i;
            return false;
        }
        if (i + length > bytes.size()) {
            bad_offset = i;
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                bad_offset = i;
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not text.
        if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            bad_offset = i;
            return false;
        }
        i += length;
    }
    return true;
}

IniDocument parse_ini(std::string_view text, const std::filesystem::path& file)
{
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    std::size_t bad_offset = 0;
    if (!is_valid_utf8(text, bad_offset)) {
        throw ConfigError(file, line_of_offset(text, bad_offset), "the text is not valid UTF-8");
    }
    Parser parser(file);
    int number = 0;
    for (const auto line : split_lines(text)) {
        if (line.size() > MAX_LINE_BYTES) {
            throw ConfigError(file, number + 1, "the line is longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
        }
        parser.feed(line, ++number);
    }
    return parser.finish();
}

IniDocument read_ini(const std::filesystem::path& file)
{
    const auto bytes = read_table_file(file);
    return bytes ? parse_ini(*bytes, file) : IniDocument{};
}

} // namespace vx::config
