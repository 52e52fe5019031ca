#pragma once
// BIFF8 record framing: a 2-byte type, a 2-byte length and at most 8,224 bytes of body.
#include "xls/byte_sink.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::xls {

inline constexpr std::size_t MAX_RECORD_BODY = 8224;

namespace record {
inline constexpr std::uint16_t END_OF_FILE = 0x000A; // the EOF record
inline constexpr std::uint16_t PRECISION = 0x000E;
inline constexpr std::uint16_t DATE1904 = 0x0022;
inline constexpr std::uint16_t FONT = 0x0031;
inline constexpr std::uint16_t CONTINUE = 0x003C;
inline constexpr std::uint16_t WINDOW1 = 0x003D;
inline constexpr std::uint16_t CODEPAGE = 0x0042;
inline constexpr std::uint16_t BOUNDSHEET = 0x0085;
inline constexpr std::uint16_t MMS = 0x00C1;
inline constexpr std::uint16_t BOOKBOOL = 0x00DA;
inline constexpr std::uint16_t XF = 0x00E0;
inline constexpr std::uint16_t INTERFACEHDR = 0x00E1;
inline constexpr std::uint16_t INTERFACEEND = 0x00E2;
inline constexpr std::uint16_t SST = 0x00FC;
inline constexpr std::uint16_t LABELSST = 0x00FD;
inline constexpr std::uint16_t EXTSST = 0x00FF;
inline constexpr std::uint16_t DIMENSIONS = 0x0200;
inline constexpr std::uint16_t ROW = 0x0208;
inline constexpr std::uint16_t WINDOW2 = 0x023E;
inline constexpr std::uint16_t STYLE = 0x0293;
inline constexpr std::uint16_t BOF = 0x0809;
} // namespace record

class ByteBuilder;

// Appends one record, header and body, to `out`; the body must not exceed MAX_RECORD_BODY.
void append_record(ByteBuilder& out, std::uint16_t type, std::span<const std::uint8_t> body);

class RecordWriter {
public:
    explicit RecordWriter(ByteSink& sink) : _sink(sink) {}

    // Appends one record; the body must not exceed MAX_RECORD_BODY.
    void write(std::uint16_t type, std::span<const std::uint8_t> body);
    // Appends records already framed by append_record, in one piece.
    void write_framed(std::span<const std::uint8_t> records) { _sink.append(records); }
    // Stream offset where the next record's header will start.
    [[nodiscard]] std::uint64_t position() const { return _sink.size(); }
    void patch_u32(std::uint64_t offset, std::uint32_t value);

private:
    ByteSink& _sink;
};

} // namespace vx::xls
