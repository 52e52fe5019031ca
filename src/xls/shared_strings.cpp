#include "xls/shared_strings.h"

#include "xls/byte_builder.h"
#include "xls/utf8.h"

#include <algorithm>
#include <vector>

namespace vx::xls {
namespace {

constexpr std::uint8_t HIGH_BYTE = 0x01; // option bit: characters are UTF-16, not compressed
constexpr std::size_t STRING_HEADER = 3; // character count (2) + option byte (1)
constexpr std::uint32_t MIN_BUCKET_SIZE = 8;
constexpr std::uint32_t MAX_BUCKETS = 128;

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Compressed storage keeps only the low byte, so it serves when every unit is below 0x100.
bool fits_compressed(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= 0xFF; });
}

// Where one bucket of the EXTSST index starts: the string's stream offset and its offset
// inside the record that holds it, counted from the record header.
struct BucketStart {
    std::uint64_t stream_offset;
    std::uint16_t record_offset;
};

class SstEmitter {
public:
    SstEmitter(RecordWriter& out, std::uint32_t references, std::uint32_t unique) : _out(out), _body(MAX_RECORD_BODY)
    {
        _body.u32(references).u32(unique);
    }

    // Offset of the next byte in the stream, as seen once the current record is written.
    [[nodiscard]] BucketStart next_position() const
    {
        return {_out.position() + 4 + _body.size(), static_cast<std::uint16_t>(4 + _body.size())};
    }

    void add(std::u16string_view text, bool mark_bucket, std::vector<BucketStart>& buckets)
    {
        const bool compressed = fits_compressed(text);
        const std::size_t unit_size = compressed ? 1 : 2;
        // A string's header never ends a record without its first character; a first
        // character that is a surrogate pair needs both halves.
        const std::size_t first_units =
            text.empty() ? 0 : (!compressed && is_high_surrogate(text.front()) && text.size() > 1) ? 2 : 1;
        if (room() < STRING_HEADER + first_units * unit_size) {
            start_continue();
        }
        if (mark_bucket) {
            buckets.push_back(next_position());
        }
        _body.u16(static_cast<std::uint16_t>(text.size())).u8(compressed ? 0 : HIGH_BYTE);

        while (true) {
            std::size_t take = std::min(room() / unit_size, text.size());
            // Cutting between the halves of a surrogate pair makes each record's text invalid
            // UTF-16 on its own; readers decode record by record.
            if (take < text.size() && take > 0 && !compressed && is_high_surrogate(text[take - 1])) {
                --take;
            }
            const std::u16string_view part = text.substr(0, take);
            compressed ? _body.latin1(part) : _body.utf16(part);
            text.remove_prefix(take);
            if (text.empty()) {
                return;
            }
            // The rest of the characters continue in the next record, behind a fresh option byte.
            start_continue();
            _body.u8(compressed ? 0 : HIGH_BYTE);
        }
    }

    void finish() { flush(); }

private:
    [[nodiscard]] std::size_t room() const { return MAX_RECORD_BODY - _body.size(); }

    void start_continue()
    {
        flush();
        _type = record::CONTINUE;
    }

    void flush()
    {
        _out.write(_type, _body.view());
        _body.clear();
    }

    RecordWriter& _out;
    ByteBuilder _body;
    std::uint16_t _type = record::SST;
};

} // namespace

void write_shared_strings(RecordWriter& out, const StringPool& strings, std::uint32_t references)
{
    const auto unique = static_cast<std::uint32_t>(strings.size());
    const std::uint32_t bucket_size = std::max(MIN_BUCKET_SIZE, (unique + MAX_BUCKETS - 1) / MAX_BUCKETS);

    std::vector<BucketStart> buckets;
    SstEmitter sst(out, references, unique);
    std::vector<char16_t> units; // one text at a time: the pool keeps UTF-8
    std::uint32_t i = 0;
    strings.for_each([&](std::string_view text) {
        units.clear();
        append_utf16(text, units);
        sst.add({units.data(), units.size()}, i % bucket_size == 0, buckets);
        ++i;
    });
    sst.finish();

    ByteBuilder extsst(2 + 8 * buckets.size());
    extsst.u16(static_cast<std::uint16_t>(bucket_size));
    for (const BucketStart& bucket : buckets) {
        extsst.u32(static_cast<std::uint32_t>(bucket.stream_offset)).u16(bucket.record_offset).u16(0);
    }
    out.write(record::EXTSST, extsst.view());
}

} // namespace vx::xls
