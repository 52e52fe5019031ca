#pragma once
// The workbook's shared strings: each distinct cell text is kept once, in the order it was
// first written. The index of a text is its position in the SST record.
//
// A sheet can hold millions of texts, all different, so the pool is built to stay below the
// size of the file it leads to: texts stay UTF-8 as written (converted to UTF-16 only while the
// SST is written), they live in blocks that are never moved or copied, and the lookup table is
// split into shards that grow one at a time, so no doubling ever keeps an old and a new copy of
// everything alive at once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace vx::xls {

// Excel's limit for the text of one cell, in UTF-16 code units.
inline constexpr std::size_t MAX_CELL_TEXT_UNITS = 32767;

class StringPool {
public:
    StringPool();
    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // Returns the index of `utf8_text`, adding it when new. Throws XlsError for invalid
    // UTF-8 or text longer than a cell holds; the pool is unchanged then.
    std::uint32_t intern(std::string_view utf8_text);

    [[nodiscard]] std::size_t size() const { return _count; }
    // Calls `visit` with every text, UTF-8, in index order.
    void for_each(const std::function<void(std::string_view)>& visit) const;

private:
    // Where a text's entry starts: block number times BLOCK_SIZE plus the offset in the block.
    using Ref = std::uint32_t;
    // A slot of a shard: part of the text's hash, so a probe rarely needs to look at the text,
    // and its entry plus one (0: empty).
    struct Slot {
        std::uint32_t tag = 0;
        Ref ref_plus_one = 0;
    };
    struct Shard {
        std::vector<Slot> slots; // size a power of two, at most three quarters full
        std::size_t used = 0;
    };
    static constexpr std::size_t SHARD_BITS = 6;

    [[nodiscard]] std::string_view text_at(Ref ref) const;
    [[nodiscard]] std::uint32_t index_at(Ref ref) const;
    Ref append_entry(std::uint32_t index, std::string_view text);
    static void grow(Shard& shard);

    // Entries back to back in blocks: the index (4 bytes), the UTF-8 length (1 to 3 bytes, 7 bits
    // each, low first), the UTF-8 bytes. An entry never spans two blocks.
    std::vector<std::unique_ptr<std::uint8_t[]>> _blocks;
    std::vector<std::uint32_t> _block_used;
    std::array<Shard, std::size_t{1} << SHARD_BITS> _shards;
    std::size_t _count = 0;
};

} // namespace vx::xls
