#pragma once
// A .zip archive (PKWARE APPNOTE) made in memory: each member deflated, or stored where
// deflating does not make it smaller. No encryption, no ZIP64 (a member stays far below 4 GiB).
#include <cstdint>
#include <string>
#include <vector>

namespace vx::exchange {

struct ZipMember {
    std::string name; // UTF-8 path inside the archive, '/' between folders
    std::string data;
};

// The time every member carries, as the archive's local (MS-DOS) time.
struct ZipTime {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The whole archive. Throws std::length_error for an archive that needs ZIP64.
std::vector<std::uint8_t> zip_archive(const std::vector<ZipMember>& members, const ZipTime& time);

} // namespace vx::exchange
