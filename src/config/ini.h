#pragma once
// A small INI reader for the program's own table files. The dialect is the one our tables
// have always been written in: [sections], "key = value" or "key: value", # and ; comment
// lines, indented continuation lines and a DEFAULT section whose keys every section sees.
// Values are literal text; nothing is interpolated or unescaped.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vx::config {

struct IniValue {
    std::string text;
    int line = 0; // where the key was written, for error messages
};

struct IniSection {
    std::string name;
    int line = 0; // line of the [name] header
    // The section's own keys plus those of DEFAULT it does not set itself.
    std::map<std::string, IniValue> keys;
};

// Sections in file order; DEFAULT is no section of its own.
using IniDocument = std::vector<IniSection>;

// Parses UTF-8 text (a leading byte-order mark is skipped). Throws ConfigError naming
// `file` and the offending line when the text breaks the rules or a line is over 4 KiB.
IniDocument parse_ini(std::string_view text, const std::filesystem::path& file);

// Reads and parses `file`. A file that does not exist or cannot be opened reads as an
// empty document, without error; anything but a regular file of at most 1 MiB at that path
// is a ConfigError (see read_table_file).
IniDocument read_ini(const std::filesystem::path& file);

// True when `bytes` is well-formed UTF-8; otherwise `bad_offset` is the first bad byte.
bool is_valid_utf8(std::string_view bytes, std::size_t& bad_offset);

} // namespace vx::config
