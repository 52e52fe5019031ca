#pragma once
// The workbook's shared strings: each distinct cell text is kept once, as UTF-16, in the
// order it was first written. The index of a text is its position in the SST record.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vx::xls {

// Excel's limit for the text of one cell, in UTF-16 code units.
inline constexpr std::size_t MAX_CELL_TEXT_UNITS = 32767;

class StringPool {
public:
    StringPool();

    // Returns the index of `utf8_text`, adding it when new. Throws XlsError for invalid
    // UTF-8 or text longer than a cell holds; the pool is unchanged then.
    std::uint32_t intern(std::string_view utf8_text);

    [[nodiscard]] std::size_t size() const { return _starts.size() - 1; }
    [[nodiscard]] std::u16string_view at(std::uint32_t index) const
    {
        return {_units.data() + _starts[index], _starts[index + 1] - _starts[index]};
    }

private:
    // Open addressing with linear probing: a table of millions of texts is looked up once per
    // written cell, and chained buckets spend most of that time chasing pointers.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t index_plus_one = 0; // 0: empty
    };
    void grow();

    // All texts back to back; text i spans [_starts[i], _starts[i + 1]).
    std::vector<char16_t> _units;
    std::vector<std::size_t> _starts;
    std::vector<Slot> _slots; // size a power of two, at most half full
};

} // namespace vx::xls
