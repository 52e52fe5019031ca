// Record download: blocks, progress, names, failures and an untrusted record count.
#include "records/family_profiles.h"
#include "allocation_probe.h"
#include "device_fixture.h"

#include "protocol/memory_command.h"

using namespace vx;
using namespace vx::test;
using protocol::Bytes;
using sim::Fault;
using sim::RequestKind;

namespace {

// A failure of the test's own making, thrown from a progress callback.
struct Abort : std::runtime_error {
    Abort() : std::runtime_error("aborted by the caller") {}
};

std::vector<Bytes> stored_records(const sim::SimulatedInstrument& meter)
{
    std::vector<Bytes> records;
    for (const sim::SimRecord& record : meter.records())
        records.emplace_back(record.bytes.begin(), record.bytes.end());
    return records;
}

} // namespace

class DownloadTest : public DeviceTest {
protected:
    core::Download download(int ui_index, std::uint32_t count)
    {
        return device().records(vx::records::find_family(ui_index)->memory, count, [&](std::int64_t done, std::int64_t total) {
            progress.emplace_back(done, total);
        });
    }

    std::vector<Progress> progress;
};

TEST_F(DownloadTest, NamedFamilyReadsDataThenNamesWithBlockProgress)
{
    use(sim::family4_with_records(3));
    const core::Download result = download(4, 3);

    EXPECT_EQ(memory_reads(), (std::vector<MemoryRead>{{0x41, 0x80000000, 256},
                                                       {0x41, 0x80000100, 256},
                                                       {0x41, 0x80000200, 76},
                                                       {0x41, 0xC0000000, 48}}));
    EXPECT_EQ(progress, (std::vector<Progress>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(result.records, stored_records(meter())) << "records that straddle blocks are joined whole";
    EXPECT_EQ(result.names, (std::vector<std::string>{"Test 1", "Test 2", "Test 3"}));
}

TEST_F(DownloadTest, FamiliesWithoutNamesReadDataWith0x40Only)
{
    for (int ui_index : {1, 2, 3, 5}) {
        use(sim::family1_with_records(3));
        progress.clear();
        const core::Download result = download(ui_index, 3);

        EXPECT_EQ(memory_reads(), (std::vector<MemoryRead>{{0x40, 0x80000000, 256},
                                                           {0x40, 0x80000100, 256},
                                                           {0x40, 0x80000200, 76}}))
            << "ui_index " << ui_index;
        EXPECT_EQ(progress, (std::vector<Progress>{{1, 3}, {2, 3}, {3, 3}})) << "ui_index " << ui_index;
        EXPECT_EQ(result.records, stored_records(meter()));
        EXPECT_TRUE(result.names.empty());
    }
}

TEST_F(DownloadTest, BlockCountsFollowTheBytesNotTheRecords)
{
    struct Case {
        int ui_index;
        std::uint32_t count;
        std::size_t data_blocks;
        std::uint16_t last_data_block;
        std::vector<std::uint16_t> name_blocks;
    };
    const Case cases[] = {
        {2, 1, 1, 196, {}},
        {6, 2, 2, 136, {32}},
        {4, 16, 13, 64, {256}},
        {4, 17, 14, 4, {256, 16}},
    };
    for (const Case& c : cases) {
        use(sim::family_with_records(c.ui_index, static_cast<int>(c.count)));
        progress.clear();
        const core::Download result = download(c.ui_index, c.count);
        const std::vector<MemoryRead> reads = memory_reads();
        const std::string label = "ui_index " + std::to_string(c.ui_index) + ", count " + std::to_string(c.count);

        ASSERT_EQ(reads.size(), c.data_blocks + c.name_blocks.size()) << label;
        EXPECT_EQ(reads[c.data_blocks - 1].count, c.last_data_block) << label;
        for (std::size_t i = 0; i < c.name_blocks.size(); ++i) {
            EXPECT_EQ(reads[c.data_blocks + i],
                      (MemoryRead{0x41, static_cast<std::uint32_t>(0xC0000000 + 256 * i), c.name_blocks[i]}))
                << label;
        }
        const auto total = static_cast<std::int64_t>(reads.size());
        ASSERT_EQ(progress.size(), reads.size()) << label;
        EXPECT_EQ(progress.back(), Progress(total, total)) << label;
        EXPECT_EQ(result.records, stored_records(meter())) << label;
        EXPECT_EQ(result.names.size(), c.name_blocks.empty() ? 0U : c.count) << label;
    }
}

TEST_F(DownloadTest, NoRecordsMeansNoRequestsAndNoProgress)
{
    for (int ui_index : {1, 4}) {
        use(sim::family_with_records(ui_index, 3));
        progress.clear();
        const core::Download result = download(ui_index, 0);
        EXPECT_EQ(meter().requests(), 0);
        EXPECT_TRUE(progress.empty());
        EXPECT_TRUE(result.records.empty());
        EXPECT_TRUE(result.names.empty());
    }
}

TEST_F(DownloadTest, NamesAreLatin1UpToTheFirstZeroOrThirteenCharacters)
{
    use(sim::family6_with_records(0));
    meter().set_records({sim::SimRecord{}.named("ABCDEFGHIJKLMxyz"), sim::SimRecord{}.named("Caf\xE9"),
                         sim::SimRecord{}.named("")});
    EXPECT_EQ(download(6, 3).names, (std::vector<std::string>{"ABCDEFGHIJKLM", "Caf\xC3\xA9", ""}));
}

TEST_F(DownloadTest, AFailedNameBlockFailsTheWholeDownloadWithItsCause)
{
    use(sim::family4_with_records(17));
    meter().inject(Fault::bad_crc().on_name_block(2));
    try {
        download(4, 17);
        FAIL() << "the download succeeded";
    } catch (const core::RecordNameError& e) {
        EXPECT_STREQ(e.what(), "record name read failed");
        EXPECT_EQ(message_of(cause_of(e)), "CRC mismatch");
        EXPECT_TRUE(has_in_chain<ProtocolError>(cause_of(e)));
    }
    EXPECT_EQ(progress.size(), 15U) << "all 14 data blocks and the first name block were reported";
}

TEST_F(DownloadTest, AFailedDataBlockEndsTheDownloadUnwrapped)
{
    use(sim::family4_with_records(3));
    meter().inject(Fault::wrong_function().on_block(2));
    EXPECT_EQ(failure_of_type<ProtocolError>([&] { download(4, 3); }), "unexpected function");
    EXPECT_EQ(memory_reads().size(), 2U) << "nothing is requested after the failed block";
}

TEST_F(DownloadTest, AProgressCallbackThatThrowsAbortsTheDownload)
{
    use(sim::family4_with_records(3));
    const auto abort_at = [&](std::int64_t block) {
        return [block](std::int64_t done, std::int64_t) {
            if (done == block)
                throw Abort();
        };
    };

    // In the data stage the caller's failure comes back as it was thrown.
    EXPECT_EQ(failure_of_type<Abort>([&] { device().records(vx::records::find_family(4)->memory, 3, abort_at(2)); }), "aborted by the caller");
    EXPECT_EQ(memory_reads().size(), 2U);

    // In the name stage it becomes the cause of the name failure.
    try {
        device().records(vx::records::find_family(4)->memory, 3, abort_at(4));
        FAIL() << "the download succeeded";
    } catch (const core::RecordNameError& e) {
        EXPECT_TRUE(has_in_chain<Abort>(cause_of(e)));
    }
}

TEST_F(DownloadTest, AnAnnouncedCountIsNeverAllocatedUpFront)
{
    use(sim::family1_with_records(2));
    meter().set_record_count_override(0xFFFFFFFF);
    meter().inject(Fault::bad_crc().on_block(4));
    const std::uint32_t count = device().count();
    ASSERT_EQ(count, 0xFFFFFFFFU);

    std::size_t largest = 0;
    {
        AllocationProbe probe;
        EXPECT_EQ(failure_of_type<ProtocolError>([&] { download(1, count); }), "CRC mismatch");
        largest = probe.largest();
    }
    EXPECT_EQ(progress.size(), 3U);
    EXPECT_EQ(progress.front().second, 3288334336) << "total blocks of 0xFFFFFFFF records of 196 bytes";
    // A reservation for the announced 842 GB would have thrown before the first request; a
    // smaller one sized from the count still shows here. (Sanitizer allocators abort on the
    // former and own operator new, so only that part is checked there.)
    if (AllocationProbe::available()) {
        EXPECT_LT(largest, 64U * 1024U) << "only what arrived was held: three blocks of 256 bytes";
    }
}
