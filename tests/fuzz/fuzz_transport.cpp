// LinkerUSB's report reassembly and resync on a fake HID device whose input reports come from
// the fuzz input. A device that has nothing more to say fails its next read at once, so no input
// ever waits for a time-out.
//
// Input: one selector byte, its parameters, then the reports. A report starts with a byte L:
//   0xFF          the next reports are released by the next write (a new batch)
//   0x80 | n      a well-formed report with n payload bytes from the input (n > 62: a report
//                 whose length byte says n, which the transport must drop)
//   otherwise     L raw bytes (at most 64) exactly as the device hands them out
// The selector modulo 2 picks: 0 plain reads of sizes from the input; 1 one exchange per batch
// after the first. Batch 0 waits in the queue before anything is written.
//
// Whatever the bytes, every outcome is a reply that could have come out of the payload stream,
// a CommunicationError or a ProtocolError, and the transport stays connected exactly when no
// HID call failed.
#include "comm/linker_usb.h"
#include "fuzz_input.h"
#include "protocol/frame.h"
#include "tests/comm/fake_hid.h"

#include <algorithm>
#include <cstdlib>

using namespace vx;
using namespace vx::comm;
using vx::fuzz::FuzzInput;

namespace {

// Long enough never to pass while a fuzz input runs, so no outcome depends on the clock.
constexpr int NEVER_MS = 600000;
constexpr std::uint8_t NEXT_BATCH = 0xFF;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::vector<test::InputReport>> read_batches(FuzzInput& input)
{
    std::vector<std::vector<test::InputReport>> batches(1);
    while (!input.empty()) {
        const std::uint8_t lead = input.byte();
        if (lead == NEXT_BATCH) {
            batches.emplace_back();
        } else if (lead & 0x80) {
            const std::size_t length = lead & 0x7F;
            protocol::Bytes report(LinkerUSB::REPORT_SIZE, 0);
            report[0] = LinkerUSB::REPORT_ID;
            report[1] = static_cast<std::uint8_t>(length);
            const auto payload = input.bytes(std::min(length, LinkerUSB::CHUNK_SIZE));
            std::copy(payload.begin(), payload.end(), report.begin() + 2);
            batches.back().push_back({report});
        } else {
            batches.back().push_back({input.bytes(std::min<std::size_t>(lead, LinkerUSB::REPORT_SIZE))});
        }
    }
    return batches;
}

// The payloads of the reports the transport may accept, joined in queue order.
protocol::Bytes payload_stream(const std::vector<std::vector<test::InputReport>>& batches)
{
    protocol::Bytes stream;
    for (const auto& batch : batches) {
        for (const auto& [bytes, delay] : batch) {
            if (bytes.size() >= 2 && bytes[0] == LinkerUSB::REPORT_ID && bytes[1] <= LinkerUSB::CHUNK_SIZE
                && bytes.size() >= std::size_t{bytes[1]} + 2u)
                stream.insert(stream.end(), bytes.begin() + 2, bytes.begin() + 2 + bytes[1]);
        }
    }
    return stream;
}

// Runs `step`; on failure checks the kind and the link state. Returns false once it failed.
template <class Step>
bool outcome_of(LinkerUSB& link, Step step)
{
    try {
        step();
        require(link.connected());
        return true;
    } catch (const ProtocolError&) {
        require(link.connected()); // a rejected reply leaves the link as it was
    } catch (const CommunicationError&) {
        require(!link.connected()); // only a failed HID call ends it here: no time-out can pass
    }
    return false;
}

bool contains_at_or_after(const protocol::Bytes& stream, const protocol::Bytes& piece, std::size_t& from)
{
    const auto found = std::search(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.end(), piece.begin(),
                                   piece.end());
    if (found == stream.end() && !piece.empty())
        return false;
    from = static_cast<std::size_t>(found - stream.begin()) + piece.size();
    return true;
}

void plain_reads(LinkerUSB& link, test::FakeHid& hid, FuzzInput& input, std::uint8_t selector)
{
    std::vector<std::size_t> sizes(1 + (selector >> 2) % 4);
    for (auto& size : sizes)
        size = input.u16() % 1024;
    const auto batches = read_batches(input);
    for (const auto& batch : batches)
        hid.input.insert(hid.input.end(), batch.begin(), batch.end());
    const protocol::Bytes stream = payload_stream(batches);

    std::size_t consumed = 0;
    bool first = true;
    for (const std::size_t size : sizes) {
        protocol::Bytes reply;
        if (!outcome_of(link, [&] { reply = link.read(size, NEVER_MS); }))
            return;
        require(reply.size() == size);
        // Replies come out of the stream in order, none overlapping the one before.
        require(contains_at_or_after(stream, reply, consumed));
        // Nothing was pending before the first read, so it resynchronized on a lead byte.
        if (first && size > 0)
            require(reply[0] == protocol::LEAD_BYTE);
        first = false;
    }
}

void exchanges(LinkerUSB& link, test::FakeHid& hid, FuzzInput& input, std::uint8_t selector)
{
    const std::size_t size = input.u16() % 512;
    const std::optional<std::uint8_t> function =
        (selector & 0x04) ? std::optional<std::uint8_t>(input.byte()) : std::nullopt;
    auto batches = read_batches(input);
    const protocol::Bytes stream = payload_stream(batches);
    hid.input.assign(batches.front().begin(), batches.front().end());
    for (std::size_t i = 1; i < batches.size(); ++i)
        hid.reply_with(batches[i]);

    const protocol::Bytes command = protocol::frame(protocol::Bytes{protocol::LEAD_BYTE, 0x20, 0x05, 0x00});
    for (std::size_t i = 1; i < std::max<std::size_t>(batches.size(), 2); ++i) {
        protocol::Bytes reply;
        if (!outcome_of(link, [&] { reply = link.exchange(command, size, NEVER_MS, function); }))
            return;
        // Only a frame that passes the check is handed out, and it came from the stream.
        require(&protocol::verify(reply, size, function) == &reply);
        std::size_t from = 0;
        require(contains_at_or_after(stream, reply, from));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t selector = input.byte();
    auto backend = std::make_shared<test::FakeHidBackend>();
    test::FakeHid& hid = *backend->hid;
    hid.dry_read_fails = true;
    LinkerUSB link(backend);
    link.open();
    if (selector % 2 == 0)
        plain_reads(link, hid, input, selector);
    else
        exchanges(link, hid, input, selector);
    link.close();
    require(!link.connected());
    return 0;
}
