#pragma once
// A scratch directory for one test, removed with everything in it afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace vx::test {

class TempDir {
public:
    TempDir()
    {
        std::random_device seed;
        _path = std::filesystem::temp_directory_path() / ("vx-config-" + std::to_string(seed()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }

    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const
    {
        const auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::filesystem::path _path;
};

} // namespace vx::test
