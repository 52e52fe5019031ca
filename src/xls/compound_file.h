#pragma once
// An OLE2 compound file (version 3, 512-byte sectors) holding one stream below the root.
//
// Layout: header, the stream in consecutive sectors from sector 0, one directory sector,
// the FAT sectors, then any DIFAT sectors. Writing the stream first lets it go straight to
// the disk; the tables that describe it follow once its size is known, and the header is
// written last. The stream is padded to the 4,096-byte mini-stream cutoff, so it always
// lives in ordinary sectors and the file needs no mini stream.
#include "xls/byte_sink.h"
#include "xls/output_file.h"

#include <cstdint>
#include <string_view>

namespace vx::xls {

class CompoundFileWriter final : public ByteSink {
public:
    explicit CompoundFileWriter(OutputFile& file); // reserves room for the header
    void append(std::span<const std::uint8_t> bytes) override;
    void patch(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::uint64_t size() const override { return _stream_size; }

    // Completes the file with the stream named `stream_name`. Throws XlsError when the
    // stream is too large for this container.
    void finish(std::u16string_view stream_name);

private:
    OutputFile& _file;
    std::uint64_t _stream_size = 0;
};

} // namespace vx::xls
