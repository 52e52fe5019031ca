#include "config/tables.h"

#include <system_error>

#ifdef _WIN32
extern "C" __declspec(dllimport) unsigned long __stdcall GetModuleFileNameW(void* module, wchar_t* buffer,
                                                                             unsigned long size);
#endif

namespace vx::config {
namespace {

namespace fs = std::filesystem;

fs::path executable_path()
{
#ifdef _WIN32
    std::wstring buffer(260, L'\0');
    for (;;) {
        const auto size = static_cast<unsigned long>(buffer.size());
        const auto written = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (written == 0) {
            return {};
        }
        if (written < size) {
            buffer.resize(written);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2); // the path was cut short
    }
#else
    std::error_code error;
    auto path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
#endif
}

bool is_existing_directory(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

} // namespace

fs::path application_dir()
{
    auto executable = executable_path();
    if (executable.empty()) {
        // Without a way to ask for the executable, the working directory is the best guess.
        std::error_code ignored;
        return fs::current_path(ignored);
    }
    std::error_code error;
    auto resolved = fs::canonical(executable, error);
    return (error ? executable : resolved).parent_path();
}

fs::path resource_dir(const fs::path& app_dir)
{
    // The build tree keeps the resources beside the executable; an install keeps them
    // under share/ next to bin/.
    for (auto candidate : {app_dir / "resources", app_dir / ".." / "share" / "vantrollix"}) {
        if (is_existing_directory(candidate)) {
            return candidate.lexically_normal();
        }
    }
    return app_dir;
}

fs::path resource_dir()
{
    return resource_dir(application_dir());
}

fs::path config_file(const std::string& name, const fs::path& app_dir)
{
    // A regular file beside the executable replaces the shipped one; a directory of that
    // name does not.
    const auto beside = app_dir / name;
    std::error_code ignored;
    if (fs::is_regular_file(beside, ignored)) {
        return beside;
    }
    return resource_dir(app_dir) / "config" / name;
}

fs::path config_file(const std::string& name)
{
    return config_file(name, application_dir());
}

} // namespace vx::config
