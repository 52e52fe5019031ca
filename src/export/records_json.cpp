#include "export/records_json.h"

#include "export/export_error.h"
#include "export/text_width.h"
#include "records/columns.h"
#include "records/identification.h"
#include "records/texts.h"
#include "records/value_text.h"
#include "xls/output_file.h"
#include "xls/replace_file.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace vx::exports {
namespace {

using records::Language;
using records::Record;
using records::RecordSet;

constexpr std::size_t FLUSH_AT = 1 << 16;

std::string_view sentinel_name(protocol::Sentinel kind)
{
    switch (kind) {
    case protocol::Sentinel::NoFlash:
        return "no_flash";
    case protocol::Sentinel::HasFlash:
        return "has_flash";
    case protocol::Sentinel::NoData:
        return "no_data";
    }
    return "unknown";
}

// The stored single-precision value in its shortest exact form, as a JSON number; JSON has no
// not-a-number or infinity, so those become null with their name beside.
void append_number(std::string& out, double widened)
{
    const auto value = static_cast<float>(widened); // exact: the record held this float
    if (!std::isfinite(value)) {
        out += "null,\"not_finite\":";
        out += std::isnan(value) ? "\"nan\"" : (value > 0 ? "\"inf\"" : "\"-inf\"");
        return;
    }
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void append_value(std::string& out, const protocol::Value& value)
{
    out += "\"value\":";
    if (const auto number = value.number()) {
        append_number(out, *number);
    } else {
        out += "null,\"sentinel\":\"";
        out += sentinel_name(*value.sentinel());
        out += '"';
    }
}

void append_unit(std::string& out, const config::Unit* unit)
{
    if (unit) {
        out += "\"unit\":" + json_string(unit->name) + ",\"decimals\":" + std::to_string(unit->decimals);
    } else {
        out += "\"unit\":null,\"decimals\":null";
    }
}

// The parts of a record's object that every record of the set shares (its identity, each
// column's key, title and unit) are made once; per record only the values are written.
class RecordWriter {
public:
    RecordWriter(const RecordSet& set, const config::UnitCatalogue& units, Language language, JsonTable table,
                 const RecordMembers& more_members)
        : _set(set), _table(table), _language(language), _more_members(more_members), _profile(set.mode_profile())
    {
        _identity = "{\"serial_number\":" + std::to_string(set.identity.serial_number) +
                    ",\"meter_number\":" + std::to_string(set.identity.meter_number) +
                    ",\"family\":" + std::to_string(set.family->ui_index) +
                    ",\"firmware\":" + json_string(records::firmware_text(set.identity.firmware)) +
                    ",\"mode\":" + std::to_string(set.mode) + ",\"number\":";
        if (table == JsonTable::spectrum) {
            if (_profile.spectrum_slot) {
                for (int j = 0; j < records::SPECTRUM_POINTS; ++j) {
                    std::string head = "{\"wavelength_nm\":" +
                                       std::to_string(records::FIRST_WAVELENGTH + records::WAVELENGTH_STEP * j) + ",";
                    append_unit(head, records::unit_for(records::SPECTRUM_UNIT_INDEX + j, set.unit_numbers, units));
                    head += ",";
                    _points.push_back({std::move(head), *_profile.spectrum_slot + j, std::nullopt, false});
                }
            }
            return;
        }
        for (const records::Column& column : _profile.layout) {
            const std::string_view english = records::text(column.title, Language::English);
            std::string head = json_string(json_key(english)) +
                               ":{\"title\":" + json_string(records::text(column.title, language)) + ",";
            if (set.family->probe_slot == column.slot) {
                _columns.push_back({std::move(head), column.slot, std::nullopt, true});
                continue;
            }
            const config::Unit* unit = records::unit_for(column.unit_index, set.unit_numbers, units);
            append_unit(head, unit);
            head += ",";
            _columns.push_back(
                {std::move(head), column.slot, unit ? std::optional<int>(unit->decimals) : std::nullopt, false});
        }
    }

    void append(std::string& out, const Record& record) const
    {
        out += _identity;
        out += std::to_string(record.number);
        if (_set.family->keeps_names()) {
            out += ",\"name\":" + json_string(record.name);
        }
        if (_table == JsonTable::spectrum) {
            append_spectrum(out, record);
        } else {
            append_values(out, record);
        }
        if (_more_members) {
            out += ",";
            out += _more_members(record);
        }
        out += "}";
    }

private:
    struct Column {
        std::string head; // its key, title, and unit with its decimals
        int slot;
        std::optional<int> decimals;
        bool probe;
    };

    void append_values(std::string& out, const Record& record) const
    {
        out += ",\"values\":{";
        bool first = true;
        for (const Column& column : _columns) {
            if (!first) {
                out += ",";
            }
            first = false;
            out += column.head;
            if (column.probe) {
                out += "\"probe_key\":" + json_string(record.probe_key) + ",\"text\":" + json_string(record.probe_name) +
                       "}";
                continue;
            }
            const protocol::Value& value = record.values.at(static_cast<std::size_t>(column.slot));
            append_value(out, value);
            out += ",\"text\":" + json_string(records::cell_text(value, column.decimals, _language)) + "}";
        }
        out += "}";
    }

    void append_spectrum(std::string& out, const Record& record) const
    {
        if (!_profile.spectrum_slot) {
            throw records::UnsupportedLayout(_set.family->ui_index, _set.mode);
        }
        out += ",\"spectrum\":[";
        bool first = true;
        for (const Column& point : _points) {
            if (!first) {
                out += ",";
            }
            first = false;
            out += point.head;
            append_value(out, record.values.at(static_cast<std::size_t>(point.slot)));
            out += "}";
        }
        out += "]";
    }

    const RecordSet& _set;
    JsonTable _table;
    Language _language;
    const RecordMembers& _more_members;
    const records::ModeProfile& _profile;
    std::string _identity; // the object's opening up to the record's number
    std::vector<Column> _columns;
    std::vector<Column> _points;
};

void flush(std::string& pending, xls::OutputFile& out)
{
    out.write(std::span(reinterpret_cast<const std::uint8_t*>(pending.data()), pending.size()));
    pending.clear();
}

} // namespace

std::string json_key(std::string_view english_title)
{
    std::string key;
    for (char c : english_title) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else if (!key.empty() && key.back() != '_') {
            key.push_back('_');
        }
    }
    while (!key.empty() && key.back() == '_') {
        key.pop_back();
    }
    return key;
}

std::string json_string(std::string_view text)
{
    require_utf8(text);
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char* const hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void write_records_json(const RecordSet& set, const config::UnitCatalogue& units, Language language, JsonTable table,
                        const std::filesystem::path& file, const WriteProgress& progress,
                        const RecordMembers& more_members)
{
    try {
        const RecordWriter writer(set, units, language, table, more_members);
        xls::replace_file(file, [&](xls::OutputFile& out) {
            std::string pending = "[";
            for (std::size_t i = 0; i < set.records.size(); ++i) {
                pending += i == 0 ? "\n" : ",\n";
                writer.append(pending, set.records[i]);
                if (pending.size() >= FLUSH_AT) {
                    flush(pending, out);
                }
                if (progress) {
                    progress(i + 1, set.records.size());
                }
            }
            pending += "\n]\n";
            flush(pending, out);
        }, xls::Temporary::unnamed, [&] {
            if (progress) {
                progress(set.records.size(), set.records.size()); // the last word before it takes the name
            }
        });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
