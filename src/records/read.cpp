#include "records/read.h"

#include "protocol/errors.h"

#include <string>

namespace vx::records {

core::ReadPlan read_plan(const FamilyProfile& family)
{
    return core::ReadPlan{family.mode_cell, family.memory};
}

core::ReadWorker::Work read_work(core::SpectralDevice& device, const FamilyProfile& family)
{
    return core::make_read_work(device, read_plan(family));
}

std::optional<TextId> read_failure_text(const std::exception_ptr& failure)
{
    if (has_in_chain<core::ReadCancelled>(failure))
        return std::nullopt;
    std::string stage = "records";
    std::exception_ptr cause = failure;
    try {
        std::rethrow_exception(failure);
    } catch (const core::ReadStageError& e) {
        stage = e.stage();
        cause = e.cause();
    } catch (const InitializationError& e) {
        return e.message();
    } catch (...) {
    }
    if (stage == "units")
        return &Texts::units_failure;
    if (stage == "mode")
        return &Texts::mode_failure;
    if (stage == "count")
        return &Texts::count_failure;
    try {
        if (cause)
            std::rethrow_exception(cause);
    } catch (const core::RecordNameError&) {
        return &Texts::name_failure;
    } catch (...) {
    }
    return &Texts::data_failure;
}

RecordSet record_set_of(const Identification& instrument, const core::ReadResult& result,
                        const config::ProbeTable& probes)
{
    RecordSet set{instrument.identity, instrument.family, result.unit_numbers, result.mode, {}};
    if (!set.family || !set.family->find_mode(set.mode))
        throw InitializationError(&Texts::unsupported_mode, true);
    ProbeNamer names(probes);
    append_read(set, result.records, result.names, names);
    return set;
}

RecordSet read_record_set(core::SpectralDevice& device, const Identification& instrument,
                          const config::ProbeTable& probes, const core::ReadWorker::Cancelled& cancelled,
                          const core::ReadWorker::Report& report)
{
    if (!instrument.family)
        throw InitializationError(&Texts::mismatch, false);
    const auto never = [] { return false; };
    const auto quiet = [](std::int64_t, std::int64_t) {};
    const core::ReadResult result =
        read_work(device, *instrument.family)(cancelled ? cancelled : core::ReadWorker::Cancelled(never),
                                              report ? report : core::ReadWorker::Report(quiet));
    return record_set_of(instrument, result, probes);
}

} // namespace vx::records
