#pragma once
// The workbook's shared strings: each distinct cell text is kept once, as UTF-16, in the
// order it was first written. The index of a text is its position in the SST record.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vx::xls {

// Excel's limit for the text of one cell, in UTF-16 code units.
inline constexpr std::size_t MAX_CELL_TEXT_UNITS = 32767;

class StringPool {
public:
    StringPool();
    // The lookup set refers back to this object, so it stays where it was built.
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // Returns the index of `utf8_text`, adding it when new. Throws XlsError for invalid
    // UTF-8 or text longer than a cell holds; the pool is unchanged then.
    std::uint32_t intern(std::string_view utf8_text);

    [[nodiscard]] std::size_t size() const { return _starts.size() - 1; }
    [[nodiscard]] std::u16string_view at(std::uint32_t index) const
    {
        return {_units.data() + _starts[index], _starts[index + 1] - _starts[index]};
    }

private:
    struct Hash {
        const StringPool* pool;
        std::size_t operator()(std::uint32_t index) const;
    };
    struct Equal {
        const StringPool* pool;
        bool operator()(std::uint32_t a, std::uint32_t b) const { return pool->at(a) == pool->at(b); }
    };

    // All texts back to back; text i spans [_starts[i], _starts[i + 1]).
    std::vector<char16_t> _units;
    std::vector<std::size_t> _starts;
    std::unordered_set<std::uint32_t, Hash, Equal> _lookup;
};

} // namespace vx::xls
