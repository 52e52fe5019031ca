#include "xls/string_pool.h"

#include "xls/utf8.h"
#include "xls/workbook.h"

#include <cstring>
#include <limits>
#include <string>

namespace vx::xls {
namespace {

constexpr std::size_t BLOCK_BITS = 20;
constexpr std::size_t BLOCK_SIZE = std::size_t{1} << BLOCK_BITS; // 1 MiB; the longest entry is below 100 KB
// Entry references are 32 bits, and the last value is kept free for "ref + 1". Text beyond this
// could never be saved anyway: the file would exceed the 2 GiB an .xls file holds.
constexpr std::size_t MAX_BLOCKS = (std::size_t{1} << (32 - BLOCK_BITS)) - 1;
constexpr std::size_t INITIAL_SLOTS = 16;
constexpr std::size_t INDEX_BYTES = 4;
constexpr std::size_t MAX_LENGTH_BYTES = 3; // 7 bits each: enough for 3 x 32,767 bytes

std::uint64_t rotate_left(std::uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

// A 64-bit hash of the text, eight bytes at a time (the mixing steps of MurmurHash3).
std::uint64_t hash_text(std::string_view text)
{
    constexpr std::uint64_t C1 = 0x87C37B91114253D5ull;
    constexpr std::uint64_t C2 = 0x4CF5AD432745937Full;
    auto mix = [](std::uint64_t h, std::uint64_t word) {
        word = rotate_left(word * C1, 31) * C2;
        return rotate_left(h ^ word, 27) * 5 + 0x52DCE729;
    };
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (text.size() * C2);
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        h = mix(h, word);
    }
    if (left > 0) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < left; ++i) {
            word |= std::uint64_t{static_cast<std::uint8_t>(p[i])} << (8 * i);
        }
        h = mix(h, word);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

} // namespace

StringPool::StringPool()
{
    for (Shard& shard : _shards) {
        shard.slots.resize(INITIAL_SLOTS);
    }
}

StringPool::~StringPool() = default;

std::uint32_t StringPool::intern(std::string_view utf8_text)
{
    const std::uint64_t hash = hash_text(utf8_text);
    Shard& shard = _shards[hash >> (64 - SHARD_BITS)];
    // The slot position comes from the tag, so a shard grows without reading a text again.
    const auto tag = static_cast<std::uint32_t>(hash);
    std::size_t mask = shard.slots.size() - 1;
    std::size_t position = tag & mask;
    for (; shard.slots[position].ref_plus_one != 0; position = (position + 1) & mask) {
        const Slot& slot = shard.slots[position];
        if (slot.tag == tag && text_at(slot.ref_plus_one - 1) == utf8_text) {
            return index_at(slot.ref_plus_one - 1);
        }
    }

    // A new text: checked once here, never again when it is written again.
    const std::size_t units = utf16_length(utf8_text);
    if (units > MAX_CELL_TEXT_UNITS) {
        throw XlsError("cell text of " + std::to_string(units) + " UTF-16 units exceeds the limit of " +
                       std::to_string(MAX_CELL_TEXT_UNITS));
    }
    if (_count >= std::numeric_limits<std::uint32_t>::max() - 1) {
        throw XlsError("too many distinct texts for one workbook");
    }
    if (4 * (shard.used + 1) > 3 * shard.slots.size()) {
        grow(shard);
        mask = shard.slots.size() - 1;
        for (position = tag & mask; shard.slots[position].ref_plus_one != 0; position = (position + 1) & mask) {
        }
    }
    const auto index = static_cast<std::uint32_t>(_count);
    const Ref ref = append_entry(index, utf8_text);
    shard.slots[position] = {tag, ref + 1};
    ++shard.used;
    ++_count;
    return index;
}

void StringPool::for_each(const std::function<void(std::string_view)>& visit) const
{
    for (std::size_t block = 0; block < _blocks.size(); ++block) {
        for (std::size_t offset = 0; offset < _block_used[block];) {
            const auto ref = static_cast<Ref>((block << BLOCK_BITS) | offset);
            const std::string_view text = text_at(ref);
            visit(text);
            offset = static_cast<std::size_t>(text.data() + text.size() - reinterpret_cast<const char*>(_blocks[block].get()));
        }
    }
}

std::string_view StringPool::text_at(Ref ref) const
{
    const std::uint8_t* entry = _blocks[ref >> BLOCK_BITS].get() + (ref & (BLOCK_SIZE - 1));
    const std::uint8_t* p = entry + INDEX_BYTES;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        length |= std::size_t{*p & 0x7Fu} << shift;
        if ((*p++ & 0x80) == 0) {
            break;
        }
    }
    return {reinterpret_cast<const char*>(p), length};
}

std::uint32_t StringPool::index_at(Ref ref) const
{
    const std::uint8_t* entry = _blocks[ref >> BLOCK_BITS].get() + (ref & (BLOCK_SIZE - 1));
    return std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[2]} << 16 |
           std::uint32_t{entry[3]} << 24;
}

StringPool::Ref StringPool::append_entry(std::uint32_t index, std::string_view text)
{
    const std::size_t entry_size = INDEX_BYTES + MAX_LENGTH_BYTES + text.size();
    if (_blocks.empty() || BLOCK_SIZE - _block_used.back() < entry_size) {
        if (_blocks.size() >= MAX_BLOCKS) {
            throw XlsError("too much text for one workbook");
        }
        // Made room for first, so nothing below can fail halfway.
        _blocks.reserve(_blocks.size() + 1);
        _block_used.reserve(_block_used.size() + 1);
        _blocks.push_back(std::unique_ptr<std::uint8_t[]>(new std::uint8_t[BLOCK_SIZE]));
        _block_used.push_back(0);
    }
    const std::size_t block = _blocks.size() - 1;
    const std::size_t offset = _block_used.back();
    std::uint8_t* p = _blocks.back().get() + offset;
    for (std::size_t i = 0; i < INDEX_BYTES; ++i) {
        *p++ = static_cast<std::uint8_t>(index >> (8 * i));
    }
    std::size_t length = text.size();
    while (length >= 0x80) {
        *p++ = static_cast<std::uint8_t>(length | 0x80);
        length >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(length);
    std::memcpy(p, text.data(), text.size());
    _block_used.back() = static_cast<std::uint32_t>(p + text.size() - _blocks.back().get());
    return static_cast<Ref>((block << BLOCK_BITS) | offset);
}

void StringPool::grow(Shard& shard)
{
    std::vector<Slot> larger(2 * shard.slots.size());
    const std::size_t mask = larger.size() - 1;
    for (const Slot& old : shard.slots) {
        if (old.ref_plus_one != 0) {
            std::size_t position = old.tag & mask;
            while (larger[position].ref_plus_one != 0) {
                position = (position + 1) & mask;
            }
            larger[position] = old;
        }
    }
    shard.slots = std::move(larger);
}

} // namespace vx::xls
