#pragma once
// Resident memory of this process from /proc/self/status (Linux), for figures of the form "peak
// memory of the work above what the process held before it".
#include <cstdint>
#include <fstream>
#include <string>

namespace vx::bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when unavailable.
inline std::uint64_t status_bytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field + ":") {
            std::uint64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        std::getline(status, key);
    }
    return 0;
}

inline std::uint64_t resident_bytes() { return status_bytes("VmRSS"); }

// Starts a new high-water mark at the current resident size, so peak_resident_bytes() covers
// only what follows. Returns false where the kernel does not offer it.
inline bool reset_peak()
{
    std::ofstream clear_refs("/proc/self/clear_refs");
    clear_refs << "5";
    clear_refs.flush();
    return static_cast<bool>(clear_refs);
}

inline std::uint64_t peak_resident_bytes() { return status_bytes("VmHWM"); }

} // namespace vx::bench
