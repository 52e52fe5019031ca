// The INI reader and the three table loaders on arbitrary file contents. Input byte 0 picks
// what reads the rest: the INI parser itself (then also with a byte-order mark and with CRLF
// line ends, which must read the same), or the unit, model or probe loader through a real file.
// Each either returns tables that keep their rules or throws ConfigError naming the file and a
// line of it; any other outcome aborts.
#include "config/ini.h"
#include "config/tables.h"
#include "scratch_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>

using namespace vx::config;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view BLANKS = " \t\f\v";

// One file per process, so parallel fuzzing jobs never share it; removed at exit.
class TableFile {
public:
    TableFile() : _path(vx::fuzz::scratch_dir() / ("vx-fuzz-table-" + std::to_string(::getpid()))) {}
    ~TableFile()
    {
        std::error_code ignored;
        fs::remove(_path, ignored);
    }
    const fs::path& write(const std::string& bytes)
    {
        std::ofstream(_path, std::ios::binary | std::ios::trunc) << bytes;
        return _path;
    }

private:
    fs::path _path;
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

int line_count(std::string_view text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r'));
}

// A failure names the file it was given and, when it names a line, one that exists.
void check_error(const ConfigError& error, const fs::path& file, std::string_view text)
{
    require(error.file() == file);
    require(!error.reason().empty());
    if (error.line())
        require(*error.line() >= 1 && *error.line() <= line_count(text));
}

bool trimmed(std::string_view text)
{
    return text.empty() || (BLANKS.find(text.front()) == std::string_view::npos
                            && BLANKS.find(text.back()) == std::string_view::npos);
}

void check_document(const IniDocument& document, std::string_view text)
{
    const int lines = line_count(text);
    for (std::size_t i = 0; i < document.size(); ++i) {
        const IniSection& section = document[i];
        require(section.name != "DEFAULT" && !section.name.empty());
        require(section.line >= 1 && section.line <= lines);
        for (std::size_t j = 0; j < i; ++j)
            require(document[j].name != section.name && document[j].line < section.line);
        for (const auto& [key, value] : section.keys) {
            require(!key.empty() && trimmed(key) && key.find_first_of("=:") == std::string::npos);
            require(trimmed(value.text));
            require(value.line >= 1 && value.line <= lines);
        }
    }
}

bool same_document(const IniDocument& a, const IniDocument& b)
{
    const auto same_value = [](const auto& x, const auto& y) {
        return x.first == y.first && x.second.text == y.second.text && x.second.line == y.second.line;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const IniSection& x, const IniSection& y) {
        return x.name == y.name && x.line == y.line
            && std::equal(x.keys.begin(), x.keys.end(), y.keys.begin(), y.keys.end(), same_value);
    });
}

using Outcome = std::variant<IniDocument, std::string>; // the document, or the failure's text

Outcome parse(std::string_view text, const fs::path& file)
{
    try {
        IniDocument document = parse_ini(text, file);
        check_document(document, text);
        return document;
    } catch (const ConfigError& error) {
        check_error(error, file, text);
        return std::string(error.what());
    }
}

bool same_outcome(const Outcome& a, const Outcome& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* document = std::get_if<IniDocument>(&a))
        return same_document(*document, std::get<IniDocument>(b));
    return std::get<std::string>(a) == std::get<std::string>(b);
}

void fuzz_parser(const std::string& text)
{
    const fs::path file = "fuzzed.ini";
    const Outcome plain = parse(text, file);
    // A byte-order mark changes nothing (one is skipped, so only where the text has none).
    if (!text.starts_with("\xEF\xBB\xBF"))
        require(same_outcome(plain, parse("\xEF\xBB\xBF" + text, file)));
    // Neither do Windows line ends, where the text has no carriage return of its own.
    if (text.find('\r') == std::string::npos) {
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        require(same_outcome(plain, parse(crlf, file)));
    }
}

template <class Load, class Check>
void fuzz_loader(const std::string& text, Load load, Check check)
{
    static TableFile table_file;
    const fs::path& file = table_file.write(text);
    try {
        check(load(file));
    } catch (const ConfigError& error) {
        check_error(error, file, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(data + 1, data + size);
    switch (data[0] % 4) {
    case 0:
        fuzz_parser(text);
        break;
    case 1:
        // Looked up by position: the number is the position, and the decimals stay in range.
        fuzz_loader(text, [](const fs::path& f) { return load_units(f); }, [](const UnitCatalogue& units) {
            for (std::size_t i = 0; i < units.size(); ++i)
                require(units[i].number == static_cast<long long>(i) && units[i].decimals >= 0
                        && units[i].decimals <= 30);
        });
        break;
    case 2:
        fuzz_loader(text, [](const fs::path& f) { return load_models(f); }, [](const ModelTable&) {});
        break;
    default:
        fuzz_loader(text, [](const fs::path& f) { return load_probes(f); }, [](const ProbeTable& probes) {
            for (const auto& [key, name] : probes)
                require(std::none_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
        });
        break;
    }
    return 0;
}
