#include "comm/linker_usb.h"
#include "failure_chain.h"
#include "fake_hid.h"
#include "protocol/frame.h"

#include <QLoggingCategory>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

using namespace vx;
using namespace vx::comm;
using namespace vx::comm::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The record-count query and a reply announcing `count` records.
const Bytes COUNT_COMMAND = bytes({0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, 0x99, 0xD3});

Bytes count_reply(std::uint8_t count)
{
    return protocol::frame(bytes({0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, count, 0, 0, 0}));
}

// A query reply of `data_length` data bytes: long enough to span several reports.
Bytes long_reply(std::size_t data_length)
{
    Bytes body = bytes({0xAB, 0x20, 0x61, 0x00, static_cast<int>(data_length), 0x00});
    for (std::size_t i = 0; i < data_length; ++i)
        body.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    return protocol::frame(body);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Collects every message of the transport's logging category.
struct LogEntry {
    QtMsgType type;
    std::string category;
    std::string text;
};

std::mutex g_log_mutex;
std::vector<LogEntry> g_log;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::scoped_lock guard(g_log_mutex);
    g_log.push_back({type, context.category ? context.category : "", text.toStdString()});
}

class LinkerUsbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        _previous_handler = qInstallMessageHandler(collect);
    }

    void TearDown() override
    {
        qInstallMessageHandler(_previous_handler);
        if (!expect_log) {
            EXPECT_TRUE(g_log.empty()) << "the transport logs nothing but a failed close";
        }
    }

    std::shared_ptr<FakeHidBackend> backend = std::make_shared<FakeHidBackend>();
    FakeHid& hid = *backend->hid;
    LinkerUSB link{backend};
    bool expect_log = false;

private:
    QtMessageHandler _previous_handler = nullptr;
};

// ---- presence and open -------------------------------------------------------------------

TEST_F(LinkerUsbTest, PresenceFollowsTheEnumerationAndLeavesTheStateAlone)
{
    EXPECT_TRUE(link.device_present());
    hid.paths.clear();
    EXPECT_FALSE(link.device_present());
    hid.enumerate_fails = true;
    EXPECT_THAT(failure_chain<CommunicationError>([&] { link.device_present(); }),
                ElementsAre("HID enumeration failed", "fake: enumeration broken"));
    EXPECT_TRUE(hid.opened_paths.empty());
    EXPECT_FALSE(link.connected());
}

TEST_F(LinkerUsbTest, OpenTakesTheLastEnumeratedInterfaceInNonBlockingMode)
{
    hid.paths = {"/dev/hidraw3", "/dev/hidraw4", "/dev/hidraw5"};
    link.open();
    EXPECT_THAT(hid.opened_paths, ElementsAre("/dev/hidraw5"));
    EXPECT_EQ(hid.nonblocking, true);
    EXPECT_TRUE(link.connected());
}

TEST_F(LinkerUsbTest, EveryOpenFailureIsReportedAsOneMessageWithItsCause)
{
    struct Case {
        const char* name;
        void (*arrange)(FakeHid&);
        const char* cause;
    };
    const Case cases[] = {
        {"nothing enumerated", [](FakeHid& h) { h.paths.clear(); }, "HID instrument not found"},
        {"enumeration broken", [](FakeHid& h) { h.enumerate_fails = true; }, "fake: enumeration broken"},
        {"open refused", [](FakeHid& h) { h.open_fails = true; }, "fake: access denied"},
        {"non-blocking refused", [](FakeHid& h) { h.nonblocking_fails = true; }, "fake: nonblocking refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_shared<FakeHidBackend>();
        c.arrange(*fresh->hid);
        LinkerUSB fresh_link(fresh);
        EXPECT_THAT(failure_chain<CommunicationError>([&] { fresh_link.open(); }),
                    ElementsAre("HID 2047:0301 open failed", c.cause));
        EXPECT_FALSE(fresh_link.connected());
        EXPECT_THAT(failure_chain<CommunicationError>([&] { fresh_link.exchange(COUNT_COMMAND, 12); }),
                    ElementsAre("HID input drain failed", HasSubstr("no open HID handle")));
    }
}

TEST_F(LinkerUsbTest, OpenAgainReleasesTheHandleItStillHolds)
{
    link.open();
    link.open();
    EXPECT_EQ(hid.opened_paths.size(), 2U);
    EXPECT_EQ(hid.closes, 1);
    EXPECT_TRUE(link.connected());
}

// ---- close and its log ---------------------------------------------------------------------

TEST_F(LinkerUsbTest, ClosingTwiceIsHarmless)
{
    link.open();
    link.close();
    link.close();
    EXPECT_EQ(hid.closes, 1);
    EXPECT_FALSE(link.connected());
    EXPECT_THAT(failure_chain<CommunicationError>([&] { link.exchange(COUNT_COMMAND, 12); }),
                ElementsAre("HID input drain failed", HasSubstr("no open HID handle")));
}

TEST_F(LinkerUsbTest, AFailingHandleCloseIsLoggedOnceAndStillLeavesTheTransportClosed)
{
    expect_log = true;
    link.open();
    hid.close_fails = true;
    link.close();
    link.close();
    EXPECT_FALSE(link.connected());
    ASSERT_EQ(g_log.size(), 1U);
    EXPECT_EQ(g_log[0].type, QtCriticalMsg);
    EXPECT_EQ(g_log[0].category, "comm.linker_usb");
    EXPECT_THAT(g_log[0].text, StartsWith("HID close failed"));
    EXPECT_THAT(g_log[0].text, HasSubstr("fake: handle busy")) << "the failure is attached";

    hid.close_fails = false;
    link.open();
    EXPECT_TRUE(link.connected()) << "a failed close does not stand in the way of the next open";
}

// ---- output reports ------------------------------------------------------------------------

TEST_F(LinkerUsbTest, FramesGoOutInFullReportsOf62PayloadBytes)
{
    link.open();
    Bytes frame70(70);
    for (std::size_t i = 0; i < frame70.size(); ++i)
        frame70[i] = static_cast<std::uint8_t>(i + 1);
    link.write(frame70);
    link.write(COUNT_COMMAND);

    ASSERT_EQ(hid.output.size(), 3U);
    for (const auto& r : hid.output)
        EXPECT_EQ(r.size(), 64U);
    EXPECT_EQ(hid.output[0][0], 63);
    EXPECT_EQ(hid.output[0][1], 62);
    EXPECT_TRUE(std::equal(frame70.begin(), frame70.begin() + 62, hid.output[0].begin() + 2));
    EXPECT_EQ(hid.output[1][0], 63);
    EXPECT_EQ(hid.output[1][1], 8);
    EXPECT_TRUE(std::equal(frame70.begin() + 62, frame70.end(), hid.output[1].begin() + 2));
    EXPECT_TRUE(std::all_of(hid.output[1].begin() + 10, hid.output[1].end(), [](auto b) { return b == 0; }))
        << "54 zero bytes after the last piece";
    EXPECT_EQ(hid.output[2], report(COUNT_COMMAND)) << "each write starts a new report";
}

TEST_F(LinkerUsbTest, AWriteThatMovesNoBytesBreaksTheConnection)
{
    for (int reported : {0, -1}) {
        SCOPED_TRACE(reported);
        link.open();
        hid.write_result = reported;
        const auto chain = failure_chain<CommunicationError>([&] { link.write(COUNT_COMMAND); });
        ASSERT_EQ(chain.size(), 2U);
        EXPECT_EQ(chain[0], "HID write failed");
        EXPECT_FALSE(link.connected());
        EXPECT_THAT(failure_chain<CommunicationError>([&] { link.write(COUNT_COMMAND); }),
                    ElementsAre("device is disconnected"));
        hid.write_result.reset();
    }
}

// ---- input reports -------------------------------------------------------------------------

TEST_F(LinkerUsbTest, AReplySpreadOverSeveralReportsIsReassembledInOrder)
{
    link.open();
    const Bytes reply = long_reply(120); // 128 bytes: 62 + 62 + 4
    hid.reply_with(reply);
    EXPECT_EQ(link.exchange(COUNT_COMMAND, reply.size(), 1000, 0x20), reply);
    EXPECT_EQ(hid.output, std::vector<Bytes>{report(COUNT_COMMAND)});
}

TEST_F(LinkerUsbTest, StrayAndInvalidInputIsSkippedWithoutEndingTheWait)
{
    const Bytes reply = count_reply(9);
    Bytes wrong_id = report(reply);
    wrong_id[0] = 0x3E;
    Bytes length_over_62 = report(reply);
    length_over_62[1] = 63;
    const Bytes full = report(reply);
    const Bytes cut_short(full.begin(), full.begin() + 8); // claims 12 payload bytes, holds 6
    const Bytes lead_only = bytes({63});

    struct Case {
        const char* name;
        std::vector<InputReport> arriving;
    };
    const Case cases[] = {
        {"stray bytes ahead of the reply", {{report(concat({bytes({0x01, 0x02, 0x03}), reply}))}}},
        {"stray report without a lead byte", {{report(bytes({0x11, 0x22}))}, {report(reply)}}},
        {"tail of a late reply holding a lead byte later",
         {{report(bytes({0x00, 0x10}))}, {report(concat({bytes({0x55}), reply}))}}},
        {"another report id", {{wrong_id}, {report(reply)}}},
        {"length byte over 62", {{length_over_62}, {report(reply)}}},
        {"shorter than its length byte", {{cut_short}, {report(reply)}}},
        {"a report of one byte", {{lead_only}, {report(reply)}}},
        {"zero-length reports between pieces",
         {{report(Bytes(reply.begin(), reply.begin() + 5))}, {report({})}, {report(Bytes(reply.begin() + 5, reply.end()))}}},
    };
    link.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hid.reply_with(c.arriving);
        EXPECT_EQ(link.exchange(COUNT_COMMAND, reply.size(), 1000, 0x20), reply);
        EXPECT_TRUE(link.connected());
    }
}

TEST_F(LinkerUsbTest, BytesPastAReplyStayPendingUntilTheNextDrain)
{
    link.open();
    const Bytes first = count_reply(1);
    const Bytes second = count_reply(2);
    hid.input.push_back({report(concat({first, second}))});
    EXPECT_EQ(link.read(first.size(), 1000), first);
    EXPECT_EQ(link.read(second.size(), 1000), second) << "the surplus was kept, not lost";

    hid.input.push_back({report(concat({first, second}))});
    EXPECT_EQ(link.read(first.size(), 1000), first);
    const Bytes third = count_reply(3);
    hid.reply_with(third);
    EXPECT_EQ(link.exchange(COUNT_COMMAND, third.size(), 1000, 0x20), third)
        << "the exchange's drain discarded the surplus of the earlier reply";
}

TEST_F(LinkerUsbTest, ADrainDiscardsAtMost32QueuedReportsWithoutWaiting)
{
    link.open();
    for (int i = 0; i < 40; ++i)
        hid.input.push_back({report(bytes({0xAB, i}))});
    const auto started = std::chrono::steady_clock::now();
    link._drain();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(hid.input.size(), 8U);
    EXPECT_EQ(link.read(2, 100), bytes({0xAB, 32}));
}

// ---- time-outs and broken transfers ---------------------------------------------------------

TEST_F(LinkerUsbTest, ATimeOutLeavesTheTransportConnectedAndTheLateReplyIsDrained)
{
    link.open();
    const Bytes reply = count_reply(4);
    hid.reply_with(std::vector<InputReport>{});
    EXPECT_THAT(failure_chain<CommunicationError>([&] { link.exchange(COUNT_COMMAND, reply.size(), 30); }),
                ElementsAre("HID read timeout"));
    EXPECT_TRUE(link.connected());

    hid.input.push_back({report(count_reply(99))}); // the late reply to the first request
    hid.reply_with(reply);
    EXPECT_EQ(link.exchange(COUNT_COMMAND, reply.size(), 1000, 0x20), reply);
}

TEST_F(LinkerUsbTest, EveryReportWaitIsAtMost50msAndTheDrainNeverWaits)
{
    link.open();
    hid.reply_with(std::vector<InputReport>{});
    EXPECT_THROW(link.exchange(COUNT_COMMAND, 12, 200), CommunicationError);
    ASSERT_GE(hid.read_waits.size(), 3U);
    EXPECT_EQ(hid.read_waits.front(), 0) << "the drain reads without waiting";
    const std::vector<int> waits(hid.read_waits.begin() + 1, hid.read_waits.end());
    EXPECT_EQ(waits.front(), 50) << "a long deadline is still checked every 50 ms";
    EXPECT_EQ(*std::max_element(waits.begin(), waits.end()), 50);
    EXPECT_GT(*std::min_element(waits.begin(), waits.end()), 0) << "a wait before the deadline is never 0";
}

TEST_F(LinkerUsbTest, AReportThatArrivesAfterTheDeadlineEndsWithTheCountedTimeOut)
{
    link.open();
    const Bytes reply = count_reply(5);
    hid.reply_with(std::vector<InputReport>{{report(Bytes(reply.begin(), reply.begin() + 5)), std::chrono::milliseconds(40)}});
    EXPECT_THAT(failure_chain<CommunicationError>([&] { link.exchange(COUNT_COMMAND, reply.size(), 20); }),
                ElementsAre("HID read timeout (5/12)"));
    EXPECT_TRUE(link.connected());
}

TEST_F(LinkerUsbTest, ARejectedReplyPassesUnchangedAndKeepsTheConnection)
{
    link.open();
    Bytes reply = count_reply(6);
    reply.back() ^= 0xFF;
    hid.reply_with(reply);
    EXPECT_THAT(failure_chain<ProtocolError>([&] { link.exchange(COUNT_COMMAND, reply.size(), 1000, 0x20); }),
                ElementsAre("CRC mismatch"));
    hid.reply_with(count_reply(6));
    EXPECT_THAT(failure_chain<ProtocolError>([&] { link.exchange(COUNT_COMMAND, reply.size(), 1000, 0x21); }),
                ElementsAre("unexpected function"));
    EXPECT_TRUE(link.connected());
}

TEST_F(LinkerUsbTest, AFailedReadBreaksTheTransportUntilItIsReopened)
{
    link.open();
    link.write(COUNT_COMMAND);
    hid.read_fails = true;
    EXPECT_THAT(failure_chain<CommunicationError>([&] { link.read(12, 1000); }),
                ElementsAre("HID read failed", "fake: device gone"));
    EXPECT_FALSE(link.connected());

    hid.read_fails = false;
    hid.reply_with(count_reply(7));
    EXPECT_THAT(failure_chain<CommunicationError>([&] { link.exchange(COUNT_COMMAND, 12); }),
                ElementsAre("device is disconnected"))
        << "broken: the drain still uses the handle, the write refuses";

    link.close();
    link.open();
    hid.reply_with(count_reply(7));
    EXPECT_EQ(link.exchange(COUNT_COMMAND, 12, 1000, 0x20), count_reply(7));
}

TEST_F(LinkerUsbTest, AFailedDrainBreaksTheTransport)
{
    link.open();
    hid.read_fails = true;
    EXPECT_THAT(failure_chain<CommunicationError>([&] { link.exchange(COUNT_COMMAND, 12); }),
                ElementsAre("HID input drain failed", "fake: device gone"));
    EXPECT_FALSE(link.connected());
    EXPECT_TRUE(hid.output.empty()) << "nothing is sent after a failed drain";
}

} // namespace
