#pragma once
// Where the workbook stream goes: appended in order, with rewrites of bytes already written
// (a sheet's offset is known only once the sheet is reached).
#include <cstdint>
#include <span>

namespace vx::xls {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void append(std::span<const std::uint8_t> bytes) = 0;
    virtual void patch(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    [[nodiscard]] virtual std::uint64_t size() const = 0;
};

} // namespace vx::xls
