#pragma once
// Faults the simulated meter can be told to commit, each one named for what goes wrong and
// optionally limited to one request, one memory block or one call.
//
//   meter->inject(Fault::bad_crc().on_block(3));                  // third data-area block
//   meter->inject(Fault::no_reply().on(RequestKind::Count));      // every count query
//   meter->inject(Fault::unplug().on_request(7));                 // the seventh request
//   meter->inject(Fault::open_failure().on_call(1));              // the first open only
//
// `nth` counts the events that match the fault's own selector, from the moment it is injected
// (1 is the first). 0 means every matching event.
#include "protocol/bytes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vx::sim {

// What a received request asks for, as the meter classifies it.
enum class RequestKind {
    Any,       // selector only: every request
    KeyInfo,   // query item 5
    Units,     // query item 0x61
    Count,     // query item 0x0F
    Mode,      // memory read of the mode word (0x38 or 0x40)
    DataBlock, // memory read inside the data area (0x80000000...)
    NameBlock, // memory read inside the name area (0xC0000000...)
    Other,     // any other well-formed request (unknown query item, other memory)
};

enum class FaultKind {
    // Reply faults: change what the meter sends back to a matching request.
    BadCrc,            // last CRC byte flipped
    WrongFunction,     // function byte of the reply changed (0x40 <-> 0x41, 0x20 -> 0x21)
    NoReply,           // the request is swallowed
    PartialReply,      // only the first report of the reply is sent
    PatchByte,         // byte `offset` of the reply set to `value`, CRC recomputed (content faults)
    StrayBytes,        // `stray` is sent ahead of the reply in the same byte stream
    ForeignReport,     // a report with another report id goes out ahead of the reply
    OverlongReport,    // a report whose length byte is 63 goes out ahead of the reply
    ShortReport,       // a report shorter than its length byte plus 2 goes out ahead of the reply
    ZeroLengthReports, // a report with length byte 0 goes out before every report of the reply
    LateReply,         // the reply is held back; see late_reply()
    Unplug,            // the meter vanishes when the request arrives, before it answers
    // Handle faults on the write that carries a matching request (the request is not received).
    WriteFailure, // write returns -1
    WriteZero,    // write returns 0
    // A matching request arms a failure of the next read on the handle (read returns -1).
    ReadFailure,
    // Library faults; `nth` counts calls of that operation, the request selector is ignored.
    EnumerationFailure, // enumerate throws HidFailure
    OpenFailure,        // open throws HidFailure
    NonblockingFailure, // set_nonblocking throws HidFailure
    CloseFailure,       // close throws HidFailure (the handle is released all the same)
};

struct Fault {
    FaultKind kind = FaultKind::NoReply;
    RequestKind request = RequestKind::Any;
    int nth = 0;

    std::size_t offset = 0;                  // PatchByte
    std::uint8_t value = 0;                  // PatchByte
    protocol::Bytes stray{};                 // StrayBytes; see stray_bytes()
    std::chrono::milliseconds late_by{0};    // LateReply

    static Fault bad_crc() { return of(FaultKind::BadCrc); }
    static Fault wrong_function() { return of(FaultKind::WrongFunction); }
    static Fault no_reply() { return of(FaultKind::NoReply); }
    static Fault partial_reply() { return of(FaultKind::PartialReply); }
    static Fault patch_byte(std::size_t at, std::uint8_t to)
    {
        Fault f{FaultKind::PatchByte};
        f.offset = at;
        f.value = to;
        return f;
    }
    // Bytes ahead of the reply; without arguments 5A 00 13, which hold no lead byte.
    static Fault stray_bytes()
    {
        Fault f{FaultKind::StrayBytes};
        f.stray.assign({0x5A, 0x00, 0x13});
        return f;
    }
    static Fault stray_bytes(protocol::Bytes bytes)
    {
        Fault f{FaultKind::StrayBytes};
        f.stray = std::move(bytes);
        return f;
    }
    static Fault foreign_report() { return of(FaultKind::ForeignReport); }
    static Fault overlong_report() { return of(FaultKind::OverlongReport); }
    static Fault short_report() { return of(FaultKind::ShortReport); }
    static Fault zero_length_reports() { return of(FaultKind::ZeroLengthReports); }
    // late_by 0: the reply waits until the host next reads without waiting (the drain before the
    // next exchange), as if it had arrived just after the reader gave up. late_by > 0: the reply
    // becomes readable that long after the request.
    static Fault late_reply(std::chrono::milliseconds late_by = std::chrono::milliseconds{0})
    {
        Fault f{FaultKind::LateReply};
        f.late_by = late_by;
        return f;
    }
    static Fault unplug() { return of(FaultKind::Unplug); }
    static Fault write_failure() { return of(FaultKind::WriteFailure); }
    static Fault write_zero() { return of(FaultKind::WriteZero); }
    static Fault read_failure() { return of(FaultKind::ReadFailure); }
    static Fault enumeration_failure() { return of(FaultKind::EnumerationFailure); }
    static Fault open_failure() { return of(FaultKind::OpenFailure); }
    static Fault nonblocking_failure() { return of(FaultKind::NonblockingFailure); }
    static Fault close_failure() { return of(FaultKind::CloseFailure); }

    // Selectors.
    Fault on(RequestKind kind_of_request, int nth_one = 0) const
    {
        Fault f = *this;
        f.request = kind_of_request;
        f.nth = nth_one;
        return f;
    }
    Fault on_request(int n) const { return on(RequestKind::Any, n); }
    Fault on_block(int n) const { return on(RequestKind::DataBlock, n); }
    Fault on_name_block(int n) const { return on(RequestKind::NameBlock, n); }
    Fault on_call(int n) const { return on(RequestKind::Any, n); }

    static Fault of(FaultKind kind_of_fault)
    {
        Fault f;
        f.kind = kind_of_fault;
        return f;
    }
};

} // namespace vx::sim
