#pragma once
// The stages of a record read, as the worker runs them: units, mode (families 1 and 4),
// count, then the download. Each stage wraps its failure in ReadStageError.
#include "core/read_worker.h"
#include "core/spectral_device.h"

namespace vx::core {

ReadWorker::Work make_read_work(SpectralDevice& device, int ui_index);

} // namespace vx::core
