#include "config/ini.h"
#include "config/tables.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace vx::config {
namespace {

namespace fs = std::filesystem;

// Our tables have always shown at most a handful of decimals; this bound only keeps a typo
// from asking the number formatter for thousands of digits.
constexpr int MAX_DECIMALS = 30;

class SectionReader {
public:
    SectionReader(const fs::path& file, const IniSection& section) : _file(file), _section(section) { }

    const IniValue* find(const std::string& key) const
    {
        const auto found = _section.keys.find(key);
        return found == _section.keys.end() ? nullptr : &found->second;
    }

    const IniValue& required(const std::string& key) const
    {
        if (const auto* value = find(key)) {
            return *value;
        }
        throw ConfigError(_file, _section.line,
                          "missing required key " + key + " in section [" + _section.name + "]");
    }

    std::string text(const std::string& key) const { return required(key).text; }

    std::string optional_text(const std::string& key) const
    {
        const auto* value = find(key);
        return value ? value->text : std::string();
    }

    // Decimal with an optional sign, nothing else, within the range of T.
    template <class T>
    T integer(const std::string& key) const
    {
        const auto& value = required(key);
        std::string_view text = value.text;
        const bool signed_text = text.starts_with('+') || text.starts_with('-');
        const auto digits = signed_text ? text.substr(1) : text;
        if (text.starts_with('+')) {
            text.remove_prefix(1); // from_chars takes a '-' but not a '+'
        }
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            throw ConfigError(_file, value.line, key + " is not an integer: " + value.text);
        }
        long long number = 0;
        const auto error = std::from_chars(text.data(), text.data() + text.size(), number).ec;
        if (error != std::errc() || number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max()) {
            throw ConfigError(_file, value.line, key + " is out of range: " + value.text);
        }
        return static_cast<T>(number);
    }

    [[noreturn]] void fail(const std::string& key, const std::string& reason) const
    {
        const auto* value = find(key);
        throw ConfigError(_file, value ? value->line : _section.line, reason);
    }

private:
    const fs::path& _file;
    const IniSection& _section;
};

std::string upper_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

UnitCatalogue load_units(const fs::path& file)
{
    struct Numbered {
        Unit unit;
        int line;
    };
    std::vector<Numbered> entries;
    for (const auto& section : read_ini(file)) {
        const SectionReader reader(file, section);
        Unit unit{reader.integer<long long>("UnitNo"), reader.optional_text("UnitName"),
                  reader.integer<int>("DecimalNumber")};
        if (unit.decimals < 0 || unit.decimals > MAX_DECIMALS) {
            reader.fail("DecimalNumber", "DecimalNumber must lie between 0 and " + std::to_string(MAX_DECIMALS) + ": "
                                             + std::to_string(unit.decimals));
        }
        entries.push_back({std::move(unit), reader.required("UnitNo").line});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Numbered& a, const Numbered& b) { return a.unit.number < b.unit.number; });

    // Units are looked up by position, so a gap or a repeat would put every later unit on
    // the wrong column.
    UnitCatalogue units;
    units.reserve(entries.size());
    for (auto& entry : entries) {
        const auto expected = static_cast<long long>(units.size());
        if (entry.unit.number != expected) {
            const auto reason = entry.unit.number < expected
                ? "UnitNo " + std::to_string(entry.unit.number) + " is given twice"
                : "UnitNo " + std::to_string(expected) + " is missing (unit numbers run 0, 1, 2, ... without gaps)";
            throw ConfigError(file, entry.line, reason);
        }
        units.push_back(std::move(entry.unit));
    }
    return units;
}

ModelTable load_models(const fs::path& file)
{
    ModelTable models;
    for (const auto& section : read_ini(file)) {
        const SectionReader reader(file, section);
        const auto meter_number = reader.integer<long long>("MeterNo");
        models[meter_number] = ModelEntry{reader.integer<int>("UIIndex"), reader.integer<long long>("Version")};
    }
    return models;
}

ProbeTable load_probes(const fs::path& file)
{
    ProbeTable probes;
    for (const auto& section : read_ini(file)) {
        const SectionReader reader(file, section);
        probes[upper_case(reader.text("ProbeNo"))] = reader.text("ProbeName");
    }
    return probes;
}

UnitCatalogue load_units()
{
    return load_units(resource_dir() / "config" / "unitno");
}

ModelTable load_models()
{
    return load_models(config_file("meterno"));
}

ProbeTable load_probes()
{
    return load_probes(resource_dir() / "config" / "probeno");
}

} // namespace vx::config
