#pragma once
// Little-endian byte assembly for BIFF records and compound-file structures.
// Every multi-byte field of both formats is little-endian, whatever the host.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace vx::xls {

class ByteBuilder {
public:
    ByteBuilder() = default;
    explicit ByteBuilder(std::size_t reserve) : _bytes(reserve) {}

    ByteBuilder& u8(std::uint8_t v)
    {
        *grow(1) = v;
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
        if (count > 0) {
            std::memset(grow(count), 0, count);
        }
        return *this;
    }
    ByteBuilder& bytes(std::span<const std::uint8_t> data)
    {
        if (!data.empty()) {
            std::memcpy(grow(data.size()), data.data(), data.size());
        }
        return *this;
    }
    // UTF-16LE code units, two bytes each.
    ByteBuilder& utf16(std::u16string_view text)
    {
        std::uint8_t* out = grow(2 * text.size());
        for (char16_t unit : text) {
            *out++ = static_cast<std::uint8_t>(unit);
            *out++ = static_cast<std::uint8_t>(unit >> 8);
        }
        return *this;
    }
    // Low bytes only: the caller has checked that every unit fits in one byte.
    ByteBuilder& latin1(std::u16string_view text)
    {
        std::uint8_t* out = grow(text.size());
        for (char16_t unit : text) {
            *out++ = static_cast<std::uint8_t>(unit);
        }
        return *this;
    }

    void clear() { _size = 0; }
    [[nodiscard]] std::size_t size() const { return _size; }
    [[nodiscard]] std::span<const std::uint8_t> view() const { return {_bytes.data(), _size}; }

private:
    // Room for `count` more bytes at the end; returns where they start. The storage only grows,
    // so a builder reused after clear() allocates nothing.
    std::uint8_t* grow(std::size_t count)
    {
        if (_bytes.size() - _size < count) {
            _bytes.resize(std::max(2 * _bytes.size(), _size + count));
        }
        std::uint8_t* start = _bytes.data() + _size;
        _size += count;
        return start;
    }

    std::vector<std::uint8_t> _bytes; // the first _size bytes are the content
    std::size_t _size = 0;
};

// Writes `v` little-endian into the first four bytes of `out`.
inline void store_u32(std::span<std::uint8_t, 4> out, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

} // namespace vx::xls
