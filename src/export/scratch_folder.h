#pragma once
// A private folder under the system's temporary folder for files that only this process reads,
// removed with everything in it when the object goes.
#include <filesystem>

namespace vx::exports {

class ScratchFolder {
public:
    // Throws ExportError when no folder can be made.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace vx::exports
