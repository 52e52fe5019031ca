#include "xls/compound_file.h"

#include "xls/byte_builder.h"
#include "xls/workbook.h"

#include <array>
#include <string>
#include <vector>

namespace vx::xls {
namespace {

constexpr std::uint32_t SECTOR_SIZE = 512;
constexpr std::uint32_t HEADER_SIZE = 512;
constexpr std::uint32_t IDS_PER_SECTOR = SECTOR_SIZE / 4;
constexpr std::uint32_t HEADER_DIFAT_ENTRIES = 109;
constexpr std::uint32_t DIFAT_ENTRIES_PER_SECTOR = IDS_PER_SECTOR - 1; // the last one chains
constexpr std::uint32_t MINI_STREAM_CUTOFF = 4096;
// Version 3 files stay below 2 GiB; sector ids near 2^32 are reserved values anyway.
constexpr std::uint64_t MAX_STREAM_SIZE = 0x7FFFFFFFull - 64 * 1024 * 1024;

constexpr std::uint32_t DIFSECT = 0xFFFFFFFC;
constexpr std::uint32_t FATSECT = 0xFFFFFFFD;
constexpr std::uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr std::uint32_t FREESECT = 0xFFFFFFFF;
constexpr std::uint32_t NOSTREAM = 0xFFFFFFFF;

constexpr std::uint8_t TYPE_STREAM = 2;
constexpr std::uint8_t TYPE_ROOT = 5;
constexpr std::uint8_t COLOR_BLACK = 1;

std::uint32_t ceil_div(std::uint64_t a, std::uint64_t b) { return static_cast<std::uint32_t>((a + b - 1) / b); }

struct Layout {
    std::uint32_t stream_sectors = 0;
    std::uint32_t directory_sector = 0;
    std::uint32_t first_fat_sector = 0;
    std::uint32_t fat_sectors = 0;
    std::uint32_t first_difat_sector = 0;
    std::uint32_t difat_sectors = 0;
    [[nodiscard]] std::uint32_t total_sectors() const { return first_difat_sector + difat_sectors; }
};

// The FAT must also describe its own sectors and the DIFAT sectors, so grow both until the
// sectors they describe fit.
Layout plan(std::uint64_t stream_size)
{
    Layout layout;
    layout.stream_sectors = ceil_div(stream_size, SECTOR_SIZE);
    layout.directory_sector = layout.stream_sectors;
    layout.first_fat_sector = layout.directory_sector + 1;
    for (layout.fat_sectors = 1;; ++layout.fat_sectors) {
        layout.difat_sectors = layout.fat_sectors > HEADER_DIFAT_ENTRIES
                                   ? ceil_div(layout.fat_sectors - HEADER_DIFAT_ENTRIES, DIFAT_ENTRIES_PER_SECTOR)
                                   : 0;
        layout.first_difat_sector = layout.first_fat_sector + layout.fat_sectors;
        if (static_cast<std::uint64_t>(layout.fat_sectors) * IDS_PER_SECTOR >= layout.total_sectors()) {
            return layout;
        }
    }
}

void directory_entry(ByteBuilder& out, std::u16string_view name, std::uint8_t type, std::uint32_t child,
                     std::uint32_t start, std::uint64_t size)
{
    std::array<std::uint8_t, 64> name_field{};
    for (std::size_t i = 0; i < name.size(); ++i) {
        name_field[2 * i] = static_cast<std::uint8_t>(name[i]);
        name_field[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    out.bytes(name_field);
    out.u16(name.empty() ? 0 : static_cast<std::uint16_t>(2 * (name.size() + 1))); // with the terminator
    out.u8(type).u8(name.empty() ? 0 : COLOR_BLACK);
    out.u32(NOSTREAM).u32(NOSTREAM).u32(child); // left, right, child
    out.zeros(16);                              // class id
    out.u32(0);                                 // state bits
    out.u64(0).u64(0);                          // creation and modification times
    out.u32(start).u64(size);
}

} // namespace

CompoundFileWriter::CompoundFileWriter(OutputFile& file) : _file(file)
{
    _file.write_zeros(HEADER_SIZE);
}

void CompoundFileWriter::append(std::span<const std::uint8_t> bytes)
{
    _file.write(bytes);
    _stream_size += bytes.size();
}

void CompoundFileWriter::patch(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    _file.write_at(HEADER_SIZE + offset, bytes);
}

void CompoundFileWriter::finish(std::u16string_view stream_name)
{
    if (stream_name.empty() || stream_name.size() > 31) {
        throw XlsError("compound file stream name must have 1 to 31 characters");
    }
    if (_stream_size < MINI_STREAM_CUTOFF) {
        _file.write_zeros(MINI_STREAM_CUTOFF - _stream_size);
        _stream_size = MINI_STREAM_CUTOFF;
    }
    if (_stream_size > MAX_STREAM_SIZE) {
        throw XlsError("workbook of " + std::to_string(_stream_size) + " bytes is too large for an .xls file");
    }
    const Layout layout = plan(_stream_size);
    _file.write_zeros(std::uint64_t{layout.stream_sectors} * SECTOR_SIZE - _stream_size);

    ByteBuilder directory(SECTOR_SIZE);
    directory_entry(directory, u"Root Entry", TYPE_ROOT, 1, ENDOFCHAIN, 0);
    directory_entry(directory, stream_name, TYPE_STREAM, NOSTREAM, 0, _stream_size);
    directory_entry(directory, {}, 0, NOSTREAM, 0, 0);
    directory_entry(directory, {}, 0, NOSTREAM, 0, 0);
    _file.write(directory.view());

    ByteBuilder fat(std::size_t{layout.fat_sectors} * SECTOR_SIZE);
    for (std::uint32_t sector = 1; sector < layout.stream_sectors; ++sector) {
        fat.u32(sector); // each stream sector points to the next
    }
    fat.u32(ENDOFCHAIN);
    fat.u32(ENDOFCHAIN); // the directory's single sector
    for (std::uint32_t i = 0; i < layout.fat_sectors; ++i) {
        fat.u32(FATSECT);
    }
    for (std::uint32_t i = 0; i < layout.difat_sectors; ++i) {
        fat.u32(DIFSECT);
    }
    while (fat.size() < std::size_t{layout.fat_sectors} * SECTOR_SIZE) {
        fat.u32(FREESECT);
    }
    _file.write(fat.view());

    // The header lists the first 109 FAT sectors, DIFAT sectors the rest, chained by their last entry.
    std::vector<std::uint32_t> fat_ids(layout.fat_sectors);
    for (std::uint32_t i = 0; i < layout.fat_sectors; ++i) {
        fat_ids[i] = layout.first_fat_sector + i;
    }
    ByteBuilder difat(std::size_t{layout.difat_sectors} * SECTOR_SIZE);
    std::size_t next_id = HEADER_DIFAT_ENTRIES;
    for (std::uint32_t k = 0; k < layout.difat_sectors; ++k) {
        for (std::uint32_t i = 0; i < DIFAT_ENTRIES_PER_SECTOR; ++i, ++next_id) {
            difat.u32(next_id < fat_ids.size() ? fat_ids[next_id] : FREESECT);
        }
        difat.u32(k + 1 < layout.difat_sectors ? layout.first_difat_sector + k + 1 : ENDOFCHAIN);
    }
    _file.write(difat.view());

    ByteBuilder header(HEADER_SIZE);
    header.bytes(std::array<std::uint8_t, 8>{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1});
    header.zeros(16);                // class id
    header.u16(0x003E).u16(0x0003); // minor, major version
    header.u16(0xFFFE);             // byte order mark: little-endian
    header.u16(9).u16(6);           // sector 2^9, mini sector 2^6
    header.zeros(6);
    header.u32(0); // directory sector count: always 0 in version 3
    header.u32(layout.fat_sectors);
    header.u32(layout.directory_sector);
    header.u32(0); // transaction signature
    header.u32(MINI_STREAM_CUTOFF);
    header.u32(ENDOFCHAIN).u32(0); // no mini FAT
    header.u32(layout.difat_sectors > 0 ? layout.first_difat_sector : ENDOFCHAIN);
    header.u32(layout.difat_sectors);
    for (std::uint32_t i = 0; i < HEADER_DIFAT_ENTRIES; ++i) {
        header.u32(i < fat_ids.size() ? fat_ids[i] : FREESECT);
    }
    _file.write_at(0, header.view());
}

} // namespace vx::xls
