// The ready-made meters, read by the program's own transport and device.
#include "sim/simulated_instrument.h"

#include "comm/linker_usb.h"
#include "core/spectral_device.h"
#include "protocol/record_values.h"
#include "records/family_profiles.h"

#include <gtest/gtest.h>

namespace vx::sim {
namespace {

using protocol::Bytes;

struct Session {
    explicit Session(const std::shared_ptr<SimulatedInstrument>& meter) : link(meter->backend()), device(link)
    {
        link.open();
    }
    comm::LinkerUSB link;
    core::SpectralDevice device;
};

TEST(SimulatedFamilies, everyFamilyIsIdentifiedByItsOwnCodesAndDownloadsItsRecords)
{
    struct Case {
        int ui_index;
        int mode;
    };
    for (const Case c : {Case{1, 0}, Case{1, 1}, Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{4, 1}, Case{5, 0}, Case{6, 0}}) {
        SCOPED_TRACE(testing::Message() << "family " << c.ui_index << " mode " << c.mode);
        auto meter = family_with_records(c.ui_index, 3, c.mode);
        meter->set_report_delay(std::chrono::microseconds{0});
        Session session(meter);

        const protocol::Identity identity = session.device.identity();
        EXPECT_EQ(identity, family_identity(c.ui_index));
        EXPECT_EQ(identity.function_code, c.ui_index - 1);
        EXPECT_EQ(identity.software_category, protocol::SOFTWARE_CATEGORY);
        EXPECT_EQ(session.device.units(), sample_unit_numbers(c.ui_index));
        const vx::records::FamilyProfile& profile = *vx::records::find_family(c.ui_index);
        if (profile.mode_cell) {
            EXPECT_EQ(session.device.mode(*profile.mode_cell), c.mode);
        }
        EXPECT_EQ(session.device.count(), 3u);

        const core::Download download = session.device.records(profile.memory, 3);
        ASSERT_EQ(download.records.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const SimRecord expected = sample_record(c.ui_index, c.mode, k);
            EXPECT_EQ(download.records[k], Bytes(expected.bytes.begin(), expected.bytes.end()));
        }
        if (c.ui_index == 4 || c.ui_index == 6)
            EXPECT_EQ(download.names, (std::vector<std::string>{"Test 1", "Test 2", "Test 3"}));
        else
            EXPECT_TRUE(download.names.empty());
        EXPECT_TRUE(meter->exchanges_never_overlapped());
    }
}

TEST(SimulatedFamilies, sampleRecordsCarryTheSentinelsAndProbesTheTablesKnow)
{
    EXPECT_EQ(protocol::record_floats(sample_record(1, 0, 0).bytes)[6].sentinel(), protocol::Sentinel::NoFlash);
    EXPECT_TRUE(protocol::record_floats(sample_record(1, 0, 1).bytes)[6].is_number());
    EXPECT_EQ(protocol::probe_key(sample_record(6, 0, 1).bytes), "0001C365");
    EXPECT_THROW(family_with_records(7, 1), std::invalid_argument);
}

TEST(SimulatedFamilies, aRealisticallyPacedDownloadOfTwentyNamedRecordsArrivesWhole)
{
    auto meter = family4_with_records(20); // 1 ms per report
    Session session(meter);
    const core::Download download = session.device.records(vx::records::find_family(4)->memory, session.device.count());
    ASSERT_EQ(download.records.size(), 20u);
    EXPECT_EQ(download.names.back(), "Test 20");
    EXPECT_EQ(meter->requests(), 1 + 16 + 2); // count, 16 data blocks, 2 name blocks
}

} // namespace
} // namespace vx::sim
