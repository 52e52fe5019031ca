#include "xls_structure.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace vx::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t SECTOR = 512;
constexpr std::uint32_t DIFSECT = 0xFFFFFFFC;
constexpr std::uint32_t FATSECT = 0xFFFFFFFD;
constexpr std::uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr std::uint32_t FREESECT = 0xFFFFFFFF;
constexpr std::size_t MAX_BODY = 8224;

constexpr std::uint16_t BOF = 0x0809;
constexpr std::uint16_t END_OF_FILE = 0x000A;
constexpr std::uint16_t BOUNDSHEET = 0x0085;
constexpr std::uint16_t SST = 0x00FC;
constexpr std::uint16_t CONTINUE = 0x003C;
constexpr std::uint16_t EXTSST = 0x00FF;
constexpr std::uint16_t DIMENSIONS = 0x0200;
constexpr std::uint16_t ROW = 0x0208;
constexpr std::uint16_t LABELSST = 0x00FD;

[[noreturn]] void broken(const std::string& rule)
{
    throw std::runtime_error(rule);
}

void expect(bool condition, const char* rule)
{
    if (!condition)
        broken(rule);
}

std::uint32_t u16_at(const Bytes& bytes, std::size_t offset)
{
    expect(offset + 2 <= bytes.size(), "field beyond its record");
    return bytes[offset] | bytes[offset + 1] << 8;
}

std::uint32_t u32_at(const Bytes& bytes, std::size_t offset)
{
    expect(offset + 4 <= bytes.size(), "field beyond its record");
    return u16_at(bytes, offset) | u16_at(bytes, offset + 2) << 16;
}

// ---- compound file ------------------------------------------------------------------------

class CompoundFile {
public:
    explicit CompoundFile(Bytes file) : _file(std::move(file))
    {
        expect(_file.size() >= SECTOR && _file.size() % SECTOR == 0, "file is not whole sectors");
        const Bytes signature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        expect(std::equal(signature.begin(), signature.end(), _file.begin()), "no compound file signature");
        expect(u16_at(_file, 0x18) == 0x3E && u16_at(_file, 0x1A) == 3, "not version 3.62");
        expect(u16_at(_file, 0x1C) == 0xFFFE && u16_at(_file, 0x1E) == 9 && u16_at(_file, 0x20) == 6,
               "byte order or sector sizes wrong");
        expect(u32_at(_file, 0x38) == 4096, "mini stream cutoff is not 4096");
        expect(u32_at(_file, 0x3C) == ENDOFCHAIN && u32_at(_file, 0x40) == 0, "unexpected mini FAT");
        _sectors = (_file.size() - SECTOR) / SECTOR;
        _claimed.assign(_sectors, false);
        read_fat();
    }

    // The stream named `name` below the root, which must be its only child.
    Bytes stream(const std::u16string& name)
    {
        const Bytes directory = chain_bytes(u32_at(_file, 0x30));
        expect(directory.size() >= 2 * 128, "directory too short");
        expect(entry_name(directory, 0) == u"Root Entry" && directory[0x42] == 5, "first entry is not the root");
        const std::uint32_t child = u32_at(directory, 0x4C);
        expect(std::size_t{child} * 128 + 128 <= directory.size(), "root's child beyond the directory");
        const std::size_t entry = std::size_t{child} * 128;
        expect(entry_name(directory, entry) == name && directory[entry + 0x42] == 2, "stream entry missing");
        const std::uint32_t size = u32_at(directory, entry + 0x78);
        expect(size >= 4096, "stream under the cutoff would belong in the mini stream");
        Bytes bytes = chain_bytes(u32_at(directory, entry + 0x74));
        expect(bytes.size() == (size + SECTOR - 1) / SECTOR * SECTOR, "stream chain length differs from its size");
        bytes.resize(size);
        // Every sector is now claimed by a table or a chain, or marked free.
        for (std::size_t s = 0; s < _sectors; ++s)
            expect(_claimed[s] || _fat[s] == FREESECT, "sector neither used nor free");
        return bytes;
    }

private:
    void claim(std::uint32_t sector)
    {
        expect(sector < _sectors, "sector beyond the end of the file");
        expect(!_claimed[sector], "sector claimed twice");
        _claimed[sector] = true;
    }

    const std::uint8_t* sector_data(std::uint32_t sector) const { return _file.data() + SECTOR + sector * SECTOR; }

    void read_fat()
    {
        const std::uint32_t fat_count = u32_at(_file, 0x2C);
        const std::uint32_t difat_count = u32_at(_file, 0x48);
        std::vector<std::uint32_t> fat_ids;
        for (std::size_t i = 0; i < 109; ++i) {
            const std::uint32_t id = u32_at(_file, 0x4C + 4 * i);
            if (i < fat_count)
                fat_ids.push_back(id);
            else
                expect(id == FREESECT, "unused header DIFAT entry not free");
        }
        std::vector<std::uint32_t> difat_ids;
        std::uint32_t next = u32_at(_file, 0x44);
        for (std::uint32_t k = 0; k < difat_count; ++k) {
            claim(next);
            difat_ids.push_back(next);
            const Bytes sector(sector_data(next), sector_data(next) + SECTOR);
            for (std::size_t i = 0; i < 127; ++i) {
                const std::uint32_t id = u32_at(sector, 4 * i);
                if (fat_ids.size() < fat_count)
                    fat_ids.push_back(id);
                else
                    expect(id == FREESECT, "unused DIFAT entry not free");
            }
            next = u32_at(sector, 508);
        }
        expect(next == ENDOFCHAIN, "DIFAT chain does not end");
        expect(fat_ids.size() == fat_count && fat_count > 0, "FAT sector count differs from the DIFAT");
        for (const std::uint32_t id : fat_ids) {
            claim(id);
            const Bytes sector(sector_data(id), sector_data(id) + SECTOR);
            for (std::size_t i = 0; i < 128; ++i)
                _fat.push_back(u32_at(sector, 4 * i));
        }
        expect(_fat.size() >= _sectors, "FAT does not cover the file");
        for (std::size_t s = _sectors; s < _fat.size(); ++s)
            expect(_fat[s] == FREESECT, "FAT entry beyond the file not free");
        for (const std::uint32_t id : fat_ids)
            expect(_fat[id] == FATSECT, "FAT sector not marked as such");
        for (const std::uint32_t id : difat_ids)
            expect(_fat[id] == DIFSECT, "DIFAT sector not marked as such");
    }

    Bytes chain_bytes(std::uint32_t start)
    {
        Bytes bytes;
        for (std::uint32_t sector = start; sector != ENDOFCHAIN; sector = _fat[sector]) {
            claim(sector);
            bytes.insert(bytes.end(), sector_data(sector), sector_data(sector) + SECTOR);
        }
        return bytes;
    }

    static std::u16string entry_name(const Bytes& directory, std::size_t entry)
    {
        const std::uint32_t length = u16_at(directory, entry + 0x40);
        expect(length >= 2 && length <= 64 && length % 2 == 0, "directory name length invalid");
        std::u16string name;
        for (std::size_t i = 0; i + 2 < length; i += 2)
            name.push_back(static_cast<char16_t>(u16_at(directory, entry + i)));
        expect(u16_at(directory, entry + length - 2) == 0, "directory name not terminated");
        return name;
    }

    Bytes _file;
    std::size_t _sectors = 0;
    std::vector<bool> _claimed;
    std::vector<std::uint32_t> _fat;
};

// ---- BIFF records ---------------------------------------------------------------------------

struct Record {
    std::uint16_t type;
    std::size_t offset; // of its header in the stream
    Bytes body;
};

Record record_at(const Bytes& stream, std::size_t offset)
{
    expect(offset + 4 <= stream.size(), "record header beyond the stream");
    const std::uint32_t length = u16_at(stream, offset + 2);
    expect(length <= MAX_BODY, "record longer than 8224 bytes");
    expect(offset + 4 + length <= stream.size(), "record body beyond the stream");
    return {static_cast<std::uint16_t>(u16_at(stream, offset)), offset,
            Bytes(stream.begin() + static_cast<std::ptrdiff_t>(offset + 4),
                  stream.begin() + static_cast<std::ptrdiff_t>(offset + 4 + length))};
}

// A substream from its BOF to its EOF.
std::vector<Record> substream_at(const Bytes& stream, std::size_t offset, std::uint16_t kind)
{
    std::vector<Record> records{record_at(stream, offset)};
    expect(records[0].type == BOF && u16_at(records[0].body, 0) == 0x0600 && u16_at(records[0].body, 2) == kind,
           "substream does not open with a BIFF8 BOF of its kind");
    while (records.back().type != END_OF_FILE) {
        const Record& last = records.back();
        records.push_back(record_at(stream, last.offset + 4 + last.body.size()));
        expect(records.back().type != BOF, "BOF inside a substream");
    }
    return records;
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Reads the SST and its CONTINUE records; returns the strings and, per string, its stream offset
// and the offset of the record holding its start.
struct SharedStrings {
    std::uint32_t total = 0;
    std::vector<std::u16string> strings;
    std::vector<std::pair<std::size_t, std::size_t>> starts; // (stream offset, record offset)
};

SharedStrings read_sst(const std::vector<Record>& pieces)
{
    SharedStrings sst;
    sst.total = u32_at(pieces[0].body, 0);
    const std::uint32_t unique = u32_at(pieces[0].body, 4);
    std::size_t piece = 0;
    std::size_t at = 8;
    const auto left = [&] { return pieces[piece].body.size() - at; };
    const auto next_piece = [&] {
        ++piece;
        expect(piece < pieces.size(), "shared strings run past their records");
        at = 0;
    };
    for (std::uint32_t i = 0; i < unique; ++i) {
        if (left() == 0)
            next_piece();
        expect(left() >= 3, "string header cut by a record boundary");
        sst.starts.emplace_back(pieces[piece].offset + 4 + at, pieces[piece].offset);
        const Bytes& body = pieces[piece].body;
        std::size_t remaining = u16_at(body, at);
        std::uint8_t options = body[at + 2];
        at += 3;
        expect((options & ~1u) == 0, "string with rich text or extended data");
        expect(remaining == 0 || left() >= ((options & 1) ? 2u : 1u), "string's first character cut off its header");
        std::u16string text;
        while (remaining > 0) {
            const std::size_t unit = (options & 1) ? 2 : 1;
            if (left() == 0) {
                next_piece();
                expect(!pieces[piece].body.empty(), "empty CONTINUE inside a string");
                options = pieces[piece].body[0];
                expect((options & ~1u) == 0, "continued string with a bad option byte");
                at = 1;
                continue;
            }
            const std::size_t take = std::min(remaining, left() / unit);
            expect(take > 0 || left() == 0, "character cut by a record boundary");
            const Bytes& part = pieces[piece].body;
            for (std::size_t k = 0; k < take; ++k, at += unit)
                text.push_back(static_cast<char16_t>(unit == 2 ? u16_at(part, at) : part[at]));
            remaining -= take;
            if (remaining > 0) {
                expect(left() == 0, "character cut by a record boundary");
                expect(!is_high_surrogate(text.back()), "surrogate pair cut by a record boundary");
            }
        }
        sst.strings.push_back(std::move(text));
    }
    expect(piece + 1 == pieces.size() && left() == 0, "bytes after the last shared string");
    return sst;
}

void check_extsst(const Record& extsst, const SharedStrings& sst)
{
    const std::uint32_t bucket = u16_at(extsst.body, 0);
    expect(bucket >= 8, "EXTSST bucket size below 8");
    const std::size_t buckets = (sst.strings.size() + bucket - 1) / bucket;
    expect(buckets <= 128 && extsst.body.size() == 2 + 8 * buckets, "EXTSST bucket count wrong");
    for (std::size_t k = 0; k < buckets; ++k) {
        const auto [stream_offset, record_offset] = sst.starts[k * bucket];
        expect(u32_at(extsst.body, 2 + 8 * k) == stream_offset, "EXTSST bucket not on its string");
        expect(u16_at(extsst.body, 6 + 8 * k) == stream_offset - record_offset, "EXTSST record offset wrong");
    }
}

SheetRead read_sheet(const Bytes& stream, std::size_t offset, std::u16string name, const SharedStrings& sst,
                     std::uint32_t& references)
{
    SheetRead sheet{std::move(name), {}};
    bool dimensions_seen = false;
    std::uint32_t first_row = 0, end_row = 0, first_column = 0, end_column = 0;
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> rows; // row -> column range
    std::pair<std::uint32_t, std::uint32_t> last_cell{0, 0};
    for (const Record& record : substream_at(stream, offset, 0x0010)) {
        if (record.type == DIMENSIONS) {
            expect(record.body.size() == 14 && !dimensions_seen, "DIMENSIONS malformed or repeated");
            dimensions_seen = true;
            first_row = u32_at(record.body, 0), end_row = u32_at(record.body, 4);
            first_column = u16_at(record.body, 8), end_column = u16_at(record.body, 10);
        } else if (record.type == ROW) {
            expect(record.body.size() == 16, "ROW malformed");
            const std::uint32_t row = u16_at(record.body, 0);
            expect(rows.find(row) == rows.end(), "ROW repeated");
            rows[row] = {u16_at(record.body, 2), u16_at(record.body, 4)};
        } else if (record.type == LABELSST) {
            expect(record.body.size() == 10 && dimensions_seen, "LABELSST malformed or before DIMENSIONS");
            const std::pair<std::uint32_t, std::uint32_t> cell{u16_at(record.body, 0), u16_at(record.body, 2)};
            const std::uint32_t index = u32_at(record.body, 6);
            expect(index < sst.strings.size(), "LABELSST beyond the shared strings");
            expect(sheet.cells.empty() || cell > last_cell, "cells not in row-major order");
            expect(cell.first >= first_row && cell.first < end_row && cell.second >= first_column
                       && cell.second < end_column,
                   "cell outside DIMENSIONS");
            const auto row = rows.find(cell.first);
            expect(row != rows.end() && cell.second >= row->second.first && cell.second < row->second.second,
                   "cell without a ROW that covers it");
            last_cell = cell;
            sheet.cells[cell] = sst.strings[index];
            ++references;
        }
    }
    expect(dimensions_seen, "sheet without DIMENSIONS");
    return sheet;
}

} // namespace

std::vector<SheetRead> read_xls_structure(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    expect(static_cast<bool>(in), "file cannot be opened");
    Bytes bytes(std::filesystem::file_size(file));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    expect(static_cast<bool>(in), "file cannot be read");
    CompoundFile container(std::move(bytes));
    const Bytes stream = container.stream(u"Workbook");

    const std::vector<Record> globals = substream_at(stream, 0, 0x0005);
    std::vector<std::pair<std::size_t, std::u16string>> boundsheets;
    std::vector<Record> sst_pieces;
    const Record* extsst = nullptr;
    for (std::size_t i = 0; i < globals.size(); ++i) {
        const Record& record = globals[i];
        if (record.type == BOUNDSHEET) {
            expect(record.body.size() >= 8 && record.body[4] == 0 && record.body[5] == 0, "BOUNDSHEET malformed");
            const std::size_t length = record.body[6];
            const bool wide = record.body[7] & 1;
            expect(record.body.size() == 8 + length * (wide ? 2 : 1), "BOUNDSHEET name length wrong");
            std::u16string name;
            for (std::size_t k = 0; k < length; ++k)
                name.push_back(static_cast<char16_t>(wide ? u16_at(record.body, 8 + 2 * k) : record.body[8 + k]));
            boundsheets.emplace_back(u32_at(record.body, 0), std::move(name));
        } else if (record.type == SST) {
            expect(sst_pieces.empty(), "two SST records");
            sst_pieces.push_back(record);
            while (i + 1 < globals.size() && globals[i + 1].type == CONTINUE)
                sst_pieces.push_back(globals[++i]);
            expect(i + 1 < globals.size() && globals[i + 1].type == EXTSST, "SST not followed by EXTSST");
            extsst = &globals[++i];
        } else {
            expect(record.type != CONTINUE && record.type != EXTSST, "CONTINUE or EXTSST out of place");
        }
    }
    expect(!boundsheets.empty() && !sst_pieces.empty(), "no sheets or no shared strings");
    const SharedStrings sst = read_sst(sst_pieces);
    check_extsst(*extsst, sst);

    std::vector<SheetRead> sheets;
    std::uint32_t references = 0;
    for (auto& [offset, name] : boundsheets)
        sheets.push_back(read_sheet(stream, offset, std::move(name), sst, references));
    expect(references == sst.total, "SST reference count differs from the cells");
    return sheets;
}

} // namespace vx::fuzz
