#include "sample_read.h"

namespace vx::test {

library::ReadToStore sample_read(int count, std::uint32_t seed, std::uint32_t serial)
{
    library::ReadToStore read;
    read.meter = {serial, 4001, 4, 103};
    read.mode = 0;
    read.unit_numbers.resize(60);
    for (std::size_t i = 0; i < read.unit_numbers.size(); ++i) {
        read.unit_numbers[i] = static_cast<std::uint16_t>(i % 7);
    }
    read.downloaded_at = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC).addSecs(seed);
    read.program = "vantrollix-test";
    read.program_version = "1.03";
    for (int i = 0; i < count; ++i) {
        library::RecordToStore record;
        record.number = static_cast<std::uint32_t>(i + 1);
        record.raw.resize(library::RECORD_SIZE);
        std::uint32_t state = seed * 2654435761U + static_cast<std::uint32_t>(i) * 40503U + 1U;
        for (auto& byte : record.raw) {
            state = state * 1664525U + 1013904223U;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        record.name = "R" + std::to_string(seed) + "-" + std::to_string(i + 1);
        read.records.push_back(std::move(record));
    }
    return read;
}

} // namespace vx::test
