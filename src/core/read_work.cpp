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
        const std::uint32_t count = stage("count", [&] { return device.count(); });
        if (count > 0) {
            Download download = stage("records", [&] { return device.records(plan.memory, count, report); });
            result.records = std::move(download.records);
            result.names = std::move(download.names);
        }
        return result;
    };
}

} // namespace vx::core
