#pragma once
// The stages of a record read, as the worker runs them: units, mode (where the instrument has
// one), count, then the download. Each stage wraps its failure in ReadStageError.
#include "core/read_worker.h"
#include "core/spectral_device.h"

#include <optional>

namespace vx::core {

// What a read asks of the instrument: where its mode is read (none: the mode is 0 and no query
// is sent) and how its records are kept.
struct ReadPlan {
    std::optional<protocol::ModeCell> mode;
    protocol::RecordMemory memory;
};

ReadWorker::Work make_read_work(SpectralDevice& device, ReadPlan plan);

} // namespace vx::core
