#include "colour/figure_json.h"

#include "colour/figure_sheet.h"
#include "export/records_json.h"
#include "records/value_text.h"

namespace vx::colour {

std::string figure_json_member(const SpectrumMetrics& metrics, records::Language language)
{
    using exports::json_string;
    std::string out = "\"metrics\":{\"estimate_note\":" + json_string(records::text(&records::Texts::estimate_note, language)) +
                      ",\"narrow_lines\":" + (metrics.narrow_lines ? "true" : "false") + ",\"figures\":{";
    bool first = true;
    for (const FigureInfo& info : figure_catalogue()) {
        if (!first)
            out += ",";
        first = false;
        const auto value = figure_value(metrics, info.figure);
        // The number as the table shows it, which is a JSON number as it stands.
        out += json_string(info.key) + ":{\"title\":" + json_string(figure_heading(info, language)) +
               ",\"value\":" + (value ? records::value_text(*value, info.decimals) : std::string("null")) +
               ",\"unit\":" + (info.unit.empty() ? std::string("null") : json_string(info.unit)) +
               ",\"decimals\":" + std::to_string(info.decimals) + ",\"estimate\":" + (info.estimate ? "true" : "false") +
               "}";
    }
    return out + "}}";
}

} // namespace vx::colour
