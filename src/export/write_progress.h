#pragma once
// Told after each row a writer has written, and once more with (total, total) when the file is
// complete, just before it takes its name; it may throw to break the writing off, and the file
// is then left as it was.
#include <cstddef>
#include <functional>

namespace vx::exports {

using WriteProgress = std::function<void(std::size_t rows_written, std::size_t rows_total)>;

} // namespace vx::exports
