#pragma once
// A record read as the window and the command line run it: the stages (units, mode where the
// family has one, count, records and names), the record set it yields, and the one text that
// tells the user why a read failed.
#include "config/tables.h"
#include "core/read_work.h"
#include "core/read_worker.h"
#include "core/spectral_device.h"
#include "records/family_profiles.h"
#include "records/identification.h"
#include "records/record_set.h"
#include "records/texts.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vx::records {

// What a read of this family asks of the instrument.
core::ReadPlan read_plan(const FamilyProfile& family);

// The work of a read on the pool, for core::ReadWorker.
core::ReadWorker::Work read_work(core::SpectralDevice& device, const FamilyProfile& family);

// The message that ends a failed read, or nothing when the user cancelled (a ReadCancelled
// anywhere in the failure's chain): per stage "units", "mode", "count"; for the records stage a
// failed name download or else the data failure. An InitializationError keeps its own message.
std::optional<TextId> read_failure_text(const std::exception_ptr& failure);

// A read's result turned into records, the one way the records page, the spectral dialog and
// the command line take it: the unit numbers and mode of the read, then each record decoded in
// order by `family` (the family known now: none once the meter has gone) with the name at its
// position. `failure` is the text that ends the load: "不支持的测量模式！" for a mode without a
// layout (nothing decoded), or "读取记录数据失败!" at the first record that cannot be decoded
// (the records before it stay; `cause` keeps why). A read without records loads without failure.
struct LoadedRead {
    RecordSet set;
    std::optional<TextId> failure;
    std::exception_ptr cause;
};
LoadedRead load_read(const FamilyProfile* family, const core::ReadResult& result, ProbeNamer& probes,
                     const protocol::Identity& identity = {});

// A read's records decoded on the thread that read them, for the thread that shows them: the
// work puts them here before it returns its result, the receiver takes them once.
class LoadedHandover {
public:
    void put(LoadedRead loaded);
    std::optional<LoadedRead> take();

private:
    std::mutex _mutex;
    std::optional<LoadedRead> _loaded;
};

// `work`, then on the same thread its result loaded by load_read for `family` with the names of
// `probes`, into `handover`. The result handed on keeps no raw record (a million of them would
// otherwise be copied again and decoded on the receiving thread).
core::ReadWorker::Work loading_work(core::ReadWorker::Work work, const FamilyProfile& family,
                                    config::ProbeTable probes, std::shared_ptr<LoadedHandover> handover);

// The whole read on the calling thread (no window): the stages of the window's read, then
// load_read. Failures are thrown as the window's read reports them (read_failure_text); a failed
// load as InitializationError with its text, its cause nested. `kept` sees the read's result once
// the read has succeeded and was not cancelled, before it is loaded (the library keeps it).
RecordSet read_record_set(core::SpectralDevice& device, const Identification& instrument,
                          const config::ProbeTable& probes, const core::ReadWorker::Cancelled& cancelled = {},
                          const core::ReadWorker::Report& report = {},
                          const std::function<void(const core::ReadResult&)>& kept = {});

} // namespace vx::records
