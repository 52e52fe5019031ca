#pragma once
// Told after each row a writer has written; it may throw to break the writing off, and the file
// is then left as it was.
#include <cstddef>
#include <functional>

namespace vx::exports {

using WriteProgress = std::function<void(std::size_t rows_written, std::size_t rows_total)>;

} // namespace vx::exports
