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

// A read's result as a record set of the identified instrument: its unit numbers and mode
// replace those of the identification. Throws InitializationError("不支持的测量模式！") for a
// mode without a layout, and the decoding failure of a broken record.
RecordSet record_set_of(const Identification& instrument, const core::ReadResult& result,
                        const config::ProbeTable& probes);

// The whole read on the calling thread (no window): the stages of the window's read, then
// record_set_of. Failures are thrown as the window's read reports them (read_failure_text).
RecordSet read_record_set(core::SpectralDevice& device, const Identification& instrument,
                          const config::ProbeTable& probes, const core::ReadWorker::Cancelled& cancelled = {},
                          const core::ReadWorker::Report& report = {});

} // namespace vx::records
