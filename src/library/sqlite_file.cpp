// An SQLite file's 100-byte header says what it is and how long it must be: the magic text,
// the page size and, while the header's change counter and its "valid for" counter agree, the
// number of pages. A file shorter than that was cut short.
#include "library/library_impl.h"

#include <QFile>

#include <cstring>

namespace vx::library {
namespace {

constexpr qsizetype HEADER_SIZE = 100;
constexpr char MAGIC[] = "SQLite format 3"; // and its terminating zero

std::uint32_t big_endian(const QByteArray& bytes, qsizetype offset, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

} // namespace

void check_sqlite_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw LibraryError(&records::Texts::library_unreachable,
                           path.toStdString() + ": " + file.errorString().toStdString());
    }
    const qint64 size = file.size();
    if (size == 0) {
        return; // an empty file becomes a new library
    }
    const QByteArray header = file.read(HEADER_SIZE);
    if (header.size() < HEADER_SIZE || std::memcmp(header.constData(), MAGIC, sizeof MAGIC) != 0) {
        throw LibraryError(&records::Texts::library_not_database, path.toStdString());
    }
    const std::uint32_t page_size_field = big_endian(header, 16, 2);
    const qint64 page_size = page_size_field == 1 ? 65536 : page_size_field;
    if (page_size < 512 || (page_size & (page_size - 1)) != 0) {
        throw LibraryError(&records::Texts::library_damaged, path.toStdString() + ": page size");
    }
    const bool pages_valid = big_endian(header, 24, 4) == big_endian(header, 92, 4);
    const qint64 pages = big_endian(header, 28, 4);
    if (size % page_size != 0 || (pages_valid && size < pages * page_size)) {
        throw LibraryError(&records::Texts::library_damaged,
                           path.toStdString() + ": cut short at " + std::to_string(size) + " bytes");
    }
}

} // namespace vx::library
