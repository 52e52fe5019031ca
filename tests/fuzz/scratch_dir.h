#pragma once
// Where a fuzz target writes its files: memory-backed /dev/shm where there is one, so the
// writer's flushes to disk cost nothing and thousands of inputs a second stay possible.
#include <filesystem>

namespace vx::fuzz {

inline std::filesystem::path scratch_dir()
{
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace vx::fuzz
