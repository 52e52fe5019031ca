#include "exchange/zip_writer.h"

#include <zlib.h>

#include <limits>
#include <stdexcept>

namespace vx::exchange {
namespace {

constexpr std::uint32_t LOCAL_HEADER = 0x04034b50;
constexpr std::uint32_t CENTRAL_HEADER = 0x02014b50;
constexpr std::uint32_t END_OF_DIRECTORY = 0x06054b50;
constexpr std::uint16_t VERSION_NEEDED = 20;    // 2.0: deflate
constexpr std::uint16_t UTF8_NAMES = 1u << 11;  // general purpose flag bit 11
constexpr std::uint16_t STORED = 0;
constexpr std::uint16_t DEFLATED = 8;

// Little-endian fields, as the archive format has them.
class Bytes {
public:
    void u16(std::uint16_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v & 0xffff));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void text(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
    std::vector<std::uint8_t> out;
};

std::uint32_t fits_32(std::size_t n)
{
    if (n >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("zip member or archive too large without ZIP64");
    return static_cast<std::uint32_t>(n);
}

std::uint16_t fits_16(std::size_t n)
{
    if (n >= std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("too many zip members or too long a name");
    return static_cast<std::uint16_t>(n);
}

// Raw deflate (no zlib header), as the archive's method 8 wants it.
std::string deflated(const std::string& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate cannot start");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(written);
    return out;
}

std::uint16_t dos_time(const ZipTime& t)
{
    return static_cast<std::uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

std::uint16_t dos_date(const ZipTime& t)
{
    const int year = t.year < 1980 ? 0 : t.year - 1980;
    return static_cast<std::uint16_t>((year << 9) | (t.month << 5) | t.day);
}

} // namespace

std::vector<std::uint8_t> zip_archive(const std::vector<ZipMember>& members, const ZipTime& time)
{
    Bytes archive;
    Bytes directory;
    for (const ZipMember& member : members) {
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(member.data.data()),
                  fits_32(member.data.size())));
        std::string packed = deflated(member.data);
        std::uint16_t method = DEFLATED;
        if (packed.size() >= member.data.size()) {
            packed = member.data;
            method = STORED;
        }
        const std::uint32_t offset = fits_32(archive.out.size());
        const auto header = [&](Bytes& b, bool central) {
            b.u32(central ? CENTRAL_HEADER : LOCAL_HEADER);
            if (central)
                b.u16(VERSION_NEEDED); // made by: MS-DOS attributes, version 2.0
            b.u16(VERSION_NEEDED);
            b.u16(UTF8_NAMES);
            b.u16(method);
            b.u16(dos_time(time));
            b.u16(dos_date(time));
            b.u32(crc);
            b.u32(fits_32(packed.size()));
            b.u32(fits_32(member.data.size()));
            b.u16(fits_16(member.name.size()));
            b.u16(0); // extra field
            if (central) {
                b.u16(0); // comment
                b.u16(0); // disk number
                b.u16(0); // internal attributes
                b.u32(0); // external attributes
                b.u32(offset);
            }
            b.text(member.name);
        };
        header(archive, false);
        archive.text(packed);
        header(directory, true);
    }
    const std::uint32_t directory_offset = fits_32(archive.out.size());
    const std::uint16_t count = fits_16(members.size());
    archive.out.insert(archive.out.end(), directory.out.begin(), directory.out.end());
    archive.u32(END_OF_DIRECTORY);
    archive.u16(0); // this disk
    archive.u16(0); // disk with the directory
    archive.u16(count);
    archive.u16(count);
    archive.u32(fits_32(directory.out.size()));
    archive.u32(directory_offset);
    archive.u16(0); // comment
    return std::move(archive.out);
}

} // namespace vx::exchange
