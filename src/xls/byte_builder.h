#pragma once
// Little-endian byte assembly for BIFF records and compound-file structures.
// Every multi-byte field of both formats is little-endian, whatever the host.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vx::xls {

class ByteBuilder {
public:
    ByteBuilder() = default;
    explicit ByteBuilder(std::size_t reserve) { _bytes.reserve(reserve); }

    ByteBuilder& u8(std::uint8_t v)
    {
        _bytes.push_back(v);
        return *this;
    }
    ByteBuilder& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
    ByteBuilder& u32(std::uint32_t v)
    {
        return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
    }
    ByteBuilder& u64(std::uint64_t v)
    {
        return u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32));
    }
    ByteBuilder& zeros(std::size_t count)
    {
        _bytes.insert(_bytes.end(), count, std::uint8_t{0});
        return *this;
    }
    ByteBuilder& bytes(std::span<const std::uint8_t> data)
    {
        _bytes.insert(_bytes.end(), data.begin(), data.end());
        return *this;
    }
    // UTF-16LE code units, two bytes each.
    ByteBuilder& utf16(std::u16string_view text)
    {
        for (char16_t unit : text) {
            u16(static_cast<std::uint16_t>(unit));
        }
        return *this;
    }
    // Low bytes only: the caller has checked that every unit fits in one byte.
    ByteBuilder& latin1(std::u16string_view text)
    {
        for (char16_t unit : text) {
            u8(static_cast<std::uint8_t>(unit));
        }
        return *this;
    }

    void clear() { _bytes.clear(); }
    [[nodiscard]] std::size_t size() const { return _bytes.size(); }
    [[nodiscard]] std::span<const std::uint8_t> view() const { return _bytes; }

private:
    std::vector<std::uint8_t> _bytes;
};

// Writes `v` little-endian into the first four bytes of `out`.
inline void store_u32(std::span<std::uint8_t, 4> out, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

} // namespace vx::xls
