#include "core/read_work.h"

namespace vx::core {
namespace {
template <class F>
auto stage(const char* name, F&& call) -> decltype(call())
{
    try {
        return call();
    } catch (...) {
        throw ReadStageError(name, std::current_exception());
    }
}
} // namespace

ReadWorker::Work make_read_work(SpectralDevice& device, ReadPlan plan)
{
    return [&device, plan](const ReadWorker::Cancelled& cancelled, const ReadWorker::Report& report) {
        if (cancelled())
            throw ReadCancelled();
        ReadResult result;
        result.unit_numbers = stage("units", [&] { return device.units(); });
        result.mode = plan.mode ? stage("mode", [&] { return int(device.mode(*plan.mode)); }) : 0;
        if (cancelled())
            throw ReadCancelled();
        // Refused before any block is read: memory would otherwise grow towards a figure that
        // no meter can hold.
        const std::uint32_t count = stage("count", [&] {
            const std::uint32_t announced = device.count();
            protocol::check_record_count(announced);
            return announced;
        });
        if (count > 0) {
            Download download = stage("records", [&] { return device.records(plan.memory, count, report); });
            result.records = std::move(download.records);
            result.names = std::move(download.names);
        }
        return result;
    };
}

} // namespace vx::core
