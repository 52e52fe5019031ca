#pragma once
// Reads a fuzz input front to back. Reading past the end yields zeros and empty strings, so a
// target never has to test the length before each field and a short input simply ends early.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    [[nodiscard]] bool empty() const { return _offset >= _size; }
    [[nodiscard]] std::size_t remaining() const { return _size - _offset; }

    std::uint8_t byte() { return empty() ? 0 : _data[_offset++]; }

    std::uint16_t u16()
    {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }

    // At most `count` bytes; fewer when the input ends first.
    std::vector<std::uint8_t> bytes(std::size_t count)
    {
        const std::size_t taken = std::min(count, remaining());
        std::vector<std::uint8_t> out(_data + _offset, _data + _offset + taken);
        _offset += taken;
        return out;
    }

    std::string text(std::size_t count)
    {
        const auto raw = bytes(count);
        return {raw.begin(), raw.end()};
    }

    // Everything not read yet.
    std::vector<std::uint8_t> rest() { return bytes(remaining()); }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _offset = 0;
};

} // namespace vx::fuzz
