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

LoadedRead load_read(const FamilyProfile* family, const core::ReadResult& result, ProbeNamer& probes,
                     const protocol::Identity& identity)
{
    LoadedRead loaded{RecordSet{identity, family, result.unit_numbers, result.mode, {}}, std::nullopt, nullptr};
    if (family && !family->find_mode(result.mode)) {
        // The meter was switched to a mode the program has no layout for.
        loaded.failure = &Texts::unsupported_mode;
        return loaded;
    }
    if (result.records.empty())
        return loaded;
    try {
        append_read(loaded.set, result.records, result.names, probes);
    } catch (...) {
        loaded.failure = &Texts::data_failure;
        loaded.cause = std::current_exception();
    }
    return loaded;
}

void LoadedHandover::put(LoadedRead loaded)
{
    std::lock_guard lock(_mutex);
    _loaded = std::move(loaded);
}

std::optional<LoadedRead> LoadedHandover::take()
{
    std::lock_guard lock(_mutex);
    std::optional<LoadedRead> taken = std::move(_loaded);
    _loaded.reset();
    return taken;
}

core::ReadWorker::Work loading_work(core::ReadWorker::Work work, const FamilyProfile& family,
                                    config::ProbeTable probes, std::shared_ptr<LoadedHandover> handover)
{
    return [work = std::move(work), &family, probes = std::move(probes), handover = std::move(handover)](
               const core::ReadWorker::Cancelled& cancelled, const core::ReadWorker::Report& report) {
        core::ReadResult result = work(cancelled, report);
        ProbeNamer names(probes);
        handover->put(load_read(&family, result, names));
        result.records = {};
        result.names = {};
        return result;
    };
}

RecordSet read_record_set(core::SpectralDevice& device, const Identification& instrument,
                          const config::ProbeTable& probes, const core::ReadWorker::Cancelled& cancelled,
                          const core::ReadWorker::Report& report,
                          const std::function<void(const core::ReadResult&)>& kept)
{
    if (!instrument.family)
        throw InitializationError(&Texts::mismatch, false);
    const auto never = [] { return false; };
    const auto quiet = [](std::int64_t, std::int64_t) {};
    const core::ReadResult result =
        read_work(device, *instrument.family)(cancelled ? cancelled : core::ReadWorker::Cancelled(never),
                                              report ? report : core::ReadWorker::Report(quiet));
    if (kept && !(cancelled && cancelled()))
        kept(result);
    ProbeNamer names(probes);
    LoadedRead loaded = load_read(instrument.family, result, names, instrument.identity);
    if (!loaded.failure)
        return std::move(loaded.set);
    if (!loaded.cause)
        throw InitializationError(*loaded.failure, true);
    try {
        std::rethrow_exception(loaded.cause);
    } catch (...) {
        std::throw_with_nested(InitializationError(*loaded.failure, true));
    }
}

} // namespace vx::records
