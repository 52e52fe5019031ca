// A whole record read (units, mode, count, records and names) by the real ReadWorker,
// SpectralDevice and LinkerUSB against a hostile device that answers every request as the
// fuzz input says, then the result turned into a record set as the window does. Once the input
// is used up the device fails its next read at once, so an input never waits for a time-out and
// a long announced count ends with the input.
//
// Input: byte 0 picks the family profile (bits 0-2, modulo the profiles) and, in bit 3, a
// key-information query first; byte 1 is the progress step at which the user cancels (0:
// never). Then, for each request, a control byte and what it asks for:
//   bits 0-2  0-3 a well-formed reply: the request's header echoed, its data, a right CRC;
//             4 the same with one byte changed (position, xor mask); 5 raw bytes (count, bytes);
//             6 a well-formed reply cut short or lengthened (signed delta, extra bytes); 7 silence
//   bit 7     the data is one fill byte repeated instead of bytes from the input
//   bits 3-4  0 cut into full reports; 1 reports of 1-62 payload bytes (size byte); 2 an invalid
//             report before each (kind byte); 3 stray bytes before the reply (count, bytes)
//   bit 5     the reply comes twice, the copy arriving late
//
// Whatever it says, the read ends with one result or one failure and then `finished`; a result
// holds what the progress promised and becomes a record set unless its mode has no layout; a
// failure names its stage, has a transport, protocol or cancel failure in its cause chain, and
// has a message for the user unless it was a cancel.
#include "comm/linker_usb.h"
#include "core/read_worker.h"
#include "core/spectral_device.h"
#include "fuzz_input.h"
#include "protocol/frame.h"
#include "protocol/memory_command.h"
#include "protocol/queries.h"
#include "records/family_profiles.h"
#include "records/read.h"
#include "tests/comm/fake_hid.h"

#include <cstdlib>
#include <optional>

using namespace vx;
using vx::fuzz::FuzzInput;
using protocol::Bytes;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The reply a well-behaved meter would give to `request`: its header echoed, the data length
// it asks for, and the CRC. Data bytes come from `input` (or one fill byte); zeros once it ends.
Bytes well_formed_reply(const Bytes& request, FuzzInput& input, bool fill)
{
    std::size_t header = 0;
    std::size_t data_length = 0;
    if (request.size() >= 8 && request[1] == protocol::FUNCTION_QUERY) {
        header = 6;
        data_length = protocol::read_u16le(request, 4);
    } else if (request.size() >= 10) {
        header = 8;
        data_length = protocol::read_u16le(request, 6);
    }
    Bytes body(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(header));
    if (fill) {
        body.resize(header + data_length, input.byte());
    } else {
        const Bytes data = input.bytes(data_length);
        body.insert(body.end(), data.begin(), data.end());
        body.resize(header + data_length, 0);
    }
    return protocol::frame(body);
}

Bytes reply_stream(const Bytes& request, FuzzInput& input, std::uint8_t control)
{
    const bool fill = control & 0x80;
    switch (control & 0x07) {
    case 4: {
        Bytes reply = well_formed_reply(request, input, fill);
        const std::size_t position = input.byte() % reply.size();
        reply[position] ^= static_cast<std::uint8_t>(input.byte() | 1);
        return reply;
    }
    case 5:
        return input.bytes(input.u16() % 600);
    case 6: {
        Bytes reply = well_formed_reply(request, input, fill);
        const auto delta = static_cast<std::int8_t>(input.byte());
        if (delta < 0) {
            reply.resize(reply.size() - std::min<std::size_t>(reply.size(), static_cast<std::size_t>(-delta)));
        } else {
            const Bytes extra = input.bytes(static_cast<std::size_t>(delta));
            reply.insert(reply.end(), extra.begin(), extra.end());
        }
        return reply;
    }
    case 7:
        return {};
    default:
        return well_formed_reply(request, input, fill);
    }
}

// An input report that the transport must drop.
Bytes invalid_report(std::uint8_t kind)
{
    Bytes report(64, 0);
    switch (kind % 4) {
    case 0:
        report[0] = 0x3E; // another report id
        break;
    case 1:
        report[0] = 63, report[1] = 63; // longer than a report can carry
        break;
    case 2:
        report = {63, 10, protocol::LEAD_BYTE}; // shorter than its length byte says
        break;
    default:
        report.clear(); // nothing read
        break;
    }
    return report;
}

std::vector<comm::test::InputReport> respond(protocol::ByteView report, FuzzInput& input)
{
    if (input.empty() || report.size() < 2)
        return {}; // silence: the next read fails at once
    const Bytes request(report.begin() + 2, report.begin() + 2 + std::min<std::size_t>(report[1], report.size() - 2));
    const std::uint8_t control = input.byte();
    Bytes stream;
    if (((control >> 3) & 0x03) == 3)
        stream = input.bytes(input.byte() % 70);
    const Bytes reply = reply_stream(request, input, control);
    stream.insert(stream.end(), reply.begin(), reply.end());

    std::vector<comm::test::InputReport> reports;
    const std::uint8_t cutting = (control >> 3) & 0x03;
    const std::size_t chunk = cutting == 1 ? 1 + input.byte() % 62 : 62;
    const std::uint8_t invalid_kind = cutting == 2 ? input.byte() : 0;
    const int copies = (control & 0x20) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
        for (const auto& piece : comm::test::reports_of(stream, chunk)) {
            if (cutting == 2)
                reports.push_back({invalid_report(invalid_kind)});
            reports.push_back(piece);
        }
    }
    return reports;
}

struct Observed {
    std::optional<core::ReadResult> result;
    std::exception_ptr failure;
    int results = 0;
    int failures = 0;
    int finished = 0;
    std::vector<std::pair<qint64, qint64>> progress;
    bool cancel_requested = false;
};

bool valid_stage(const std::string& stage, const records::FamilyProfile& family)
{
    return stage == "units" || stage == "count" || stage == "records" || (stage == "mode" && family.has_mode());
}

void check_failure(const Observed& seen, const records::FamilyProfile& family)
{
    const std::exception_ptr& failure = seen.failure;
    const bool cancelled = has_in_chain<core::ReadCancelled>(failure);
    require(!cancelled || seen.cancel_requested);
    require(records::read_failure_text(failure).has_value() == !cancelled);
    try {
        std::rethrow_exception(failure);
    } catch (const core::ReadStageError& error) {
        require(valid_stage(error.stage(), family));
        require(cancelled || has_in_chain<comm::CommunicationError>(failure) || has_in_chain<ProtocolError>(failure));
        // Only the name stage of a named family wraps its failure as a name failure.
        if (has_in_chain<core::RecordNameError>(failure))
            require(error.stage() == "records" && family.keeps_names());
    } catch (const core::ReadCancelled&) {
        require(seen.cancel_requested);
    } catch (...) {
        std::abort(); // no other failure may leave the worker
    }
}

void check_result(const Observed& seen, const records::FamilyProfile& family)
{
    const core::ReadResult& result = *seen.result;
    require(!seen.cancel_requested);
    require(result.unit_numbers.size() == protocol::UNIT_COUNT);
    if (!family.has_mode())
        require(result.mode == 0);
    const std::size_t count = result.records.size();
    for (const auto& record : result.records)
        require(record.size() == protocol::RECORD_SIZE);
    require(result.names.size() == (family.keeps_names() ? count : 0));
    for (const auto& name : result.names)
        require(name.size() <= 2 * protocol::NAME_LENGTH);
    // Progress ran 1, 2, ... up to the total that `count` records need, one call per block.
    const auto blocks = [](std::uint64_t bytes) { return static_cast<qint64>((bytes + 255) / 256); };
    const qint64 total = blocks(count * protocol::RECORD_SIZE)
        + (family.keeps_names() ? blocks(count * protocol::NAME_SLOT_SIZE) : 0);
    require(seen.progress.size() == static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < seen.progress.size(); ++i)
        require(seen.progress[i] == std::make_pair(static_cast<qint64>(i + 1), total));

    // As the window takes it: every record decoded in order with its name, or no layout for the mode.
    static const config::ProbeTable probes{{"00000001", "KR-20"}, {"0000FFFF", "UV"}};
    records::ProbeNamer namer(probes);
    const records::LoadedRead loaded = records::load_read(&family, result, namer);
    if (family.find_mode(result.mode) == nullptr) {
        require(loaded.failure == &records::Texts::unsupported_mode && loaded.set.records.empty());
        return;
    }
    require(!loaded.failure);
    const records::RecordSet& set = loaded.set;
    require(set.records.size() == count);
    for (std::size_t i = 0; i < count; ++i) {
        require(set.records[i].number == i + 1);
        require(set.records[i].name == (family.keeps_names() ? result.names[i] : std::string()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t selector = input.byte();
    const auto families = records::family_profiles();
    const records::FamilyProfile& family = families[(selector & 0x07) % families.size()];
    const std::size_t cancel_at = input.byte();

    auto backend = std::make_shared<comm::test::FakeHidBackend>();
    backend->hid->dry_read_fails = true;
    backend->hid->respond = [&input](protocol::ByteView report) { return respond(report, input); };
    comm::LinkerUSB link(backend);
    link.open();
    core::SpectralDevice device(link);

    if (selector & 0x08) {
        try {
            const protocol::Identity identity = device.identity();
            require(identity.function_code && identity.software_category);
        } catch (const comm::CommunicationError&) {
        } catch (const ProtocolError&) {
        }
    }

    core::ReadWorker worker(records::read_work(device, family));
    Observed seen;
    const auto* carrier = worker.read_signals();
    QObject::connect(carrier, &core::ReadSignals::result, [&](const core::ReadResult& result) {
        require(seen.finished == 0);
        seen.result = result;
        ++seen.results;
    });
    QObject::connect(carrier, &core::ReadSignals::error, [&](const std::exception_ptr& failure) {
        require(seen.finished == 0);
        seen.failure = failure;
        ++seen.failures;
    });
    QObject::connect(carrier, &core::ReadSignals::progress, [&](qint64 value, qint64 total) {
        require(seen.finished == 0 && seen.results == 0 && seen.failures == 0);
        seen.progress.emplace_back(value, total);
        if (cancel_at != 0 && seen.progress.size() == cancel_at) {
            worker.cancel();
            seen.cancel_requested = true;
        }
    });
    QObject::connect(carrier, &core::ReadSignals::finished, [&] { ++seen.finished; });
    worker.run();

    require(seen.finished == 1 && seen.results + seen.failures == 1);
    if (seen.result)
        check_result(seen, family);
    else
        check_failure(seen, family);
    return 0;
}
