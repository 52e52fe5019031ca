// vantrollix-cli info: the meter identified as the window identifies it (the same refusals and
// texts), then its mode, the columns its records table shows and its unit-number table.
#include "cli/command_context.h"
#include "cli/exit_status.h"
#include "cli/meter_connection.h"
#include "records/columns.h"
#include "records/identification.h"
#include "records/texts.h"

#include <string>

namespace vx::cli {
namespace {

std::string unit_text(const config::Unit* unit)
{
    if (!unit) {
        return "(unknown unit)";
    }
    return (unit->name.empty() ? std::string("(no unit)") : unit->name) + ", " + std::to_string(unit->decimals) +
           (unit->decimals == 1 ? " decimal" : " decimals");
}

} // namespace

int run_info(const CommandContext& context)
{
    meter::MeterConnection meter(context.backend, context.tables.models);
    open_meter(meter);
    const records::Identification& found = identify(meter, context.options.language);
    const records::Language language = context.options.language;
    std::FILE* out = context.out;
    std::fprintf(out, "serial number\t%u\n", found.identity.serial_number);
    std::fprintf(out, "meter number\t%u\n", found.identity.meter_number);
    std::fprintf(out, "family\t%d\n", found.family->ui_index);
    std::fprintf(out, "firmware\t%s\n", records::firmware_text(found.identity.firmware).c_str());
    std::fprintf(out, "mode\t%d%s\n", found.mode, found.family->has_mode() ? "" : " (the family has no modes)");
    std::fprintf(out, "spectrum\t%s\n", found.family->find_mode(found.mode)->spectrum_slot ? "yes" : "no");
    std::fprintf(out, "columns\n");
    if (found.family->keeps_names()) {
        std::fprintf(out, "\t%s\n", std::string(records::text(&records::Texts::name_header, language)).c_str());
    }
    for (const records::Column& column : found.family->find_mode(found.mode)->layout) {
        const config::Unit* unit = records::unit_for(column.unit_index, found.unit_numbers, context.tables.units);
        std::fprintf(out, "\t%s\tslot %d\t%s\n", std::string(records::text(column.title, language)).c_str(), column.slot,
                     unit_text(unit).c_str());
    }
    std::fprintf(out, "unit numbers\n");
    for (std::size_t index = 0; index < found.unit_numbers.size(); ++index) {
        const config::Unit* unit = records::unit_for(static_cast<int>(index), found.unit_numbers, context.tables.units);
        std::fprintf(out, "\t%zu\t%u\t%s\n", index, static_cast<unsigned>(found.unit_numbers[index]),
                     unit_text(unit).c_str());
    }
    return EXIT_DONE;
}

} // namespace vx::cli
