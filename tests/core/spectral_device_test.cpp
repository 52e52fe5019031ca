// The device's queries and memory reads against the simulated meter.
#include "records/family_profiles.h"
#include "device_fixture.h"

#include "protocol/memory_command.h"
#include "protocol/queries.h"

using namespace vx;
using namespace vx::test;
using protocol::Bytes;
using sim::Fault;
using sim::RequestKind;

TEST_F(DeviceTest, IdentityReadsTheKeyInformationOfTheMeter)
{
    use(sim::family2_with_records(0));
    EXPECT_EQ(device().identity(), sim::family_identity(2));
    EXPECT_EQ(meter().received_frames(), std::vector<Bytes>{protocol::key_info_command()});
}

TEST_F(DeviceTest, IdentityGivesUpAfterOneSecondWhereOtherQueriesWaitSix)
{
    use(sim::family2_with_records(0));
    Fault late;
    late.kind = sim::FaultKind::LateReply;
    late.late_by = std::chrono::milliseconds{1500};
    meter().inject(late.on(RequestKind::KeyInfo));
    meter().inject(late.on(RequestKind::Count));
    EXPECT_EQ(device().count(), 0U) << "a count reply 1.5 s late still arrives in time";
    EXPECT_EQ(failure_of_type<comm::CommunicationError>([&] { device().identity(); }), "HID read timeout");
}

TEST_F(DeviceTest, IdentityInsistsOnTheQueryFunction)
{
    use(sim::family2_with_records(0));
    meter().inject(Fault::wrong_function().on(RequestKind::KeyInfo));
    EXPECT_EQ(failure_of_type<ProtocolError>([&] { device().identity(); }), "unexpected function");
}

TEST_F(DeviceTest, UnitsCountAndModeReadWhatTheMeterHolds)
{
    use(sim::family4_with_records(5));
    protocol::UnitNumbers units = sim::sample_unit_numbers();
    units[59] = 0xBEEF;
    meter().set_unit_numbers(units);
    meter().set_mode(1);

    EXPECT_EQ(device().units(), units);
    EXPECT_EQ(device().count(), 5U);
    const protocol::ModeCell family4 = *vx::records::find_family(4)->mode_cell;
    const protocol::ModeCell family1 = *vx::records::find_family(1)->mode_cell;
    EXPECT_EQ(device().mode(family4), 1);
    EXPECT_EQ(device().mode(family1), 1);
    EXPECT_EQ(meter().received_frames(),
              (std::vector<Bytes>{protocol::unit_command(), protocol::count_command(), protocol::mode_command(family4),
                                  protocol::mode_command(family1)}));
}

TEST_F(DeviceTest, ModeAcceptsAReplyWithTheOtherMemoryFunction)
{
    use(sim::family1_with_records(0, 1));
    meter().inject(Fault::wrong_function().on(RequestKind::Mode));
    EXPECT_EQ(device().mode(*vx::records::find_family(1)->mode_cell), 1) << "the meter may answer 0x40 with 0x41";
}

TEST_F(DeviceTest, TransportAndFrameFailuresPassThroughUnchanged)
{
    use(sim::family1_with_records(3));
    meter().inject(Fault::bad_crc().on(RequestKind::Count, 1));
    EXPECT_EQ(failure_of_type<ProtocolError>([&] { device().count(); }), "CRC mismatch");
    meter().inject(Fault::patch_byte(6, 0x02).on(RequestKind::Mode, 1));
    EXPECT_EQ(failure_of_type<ProtocolError>([&] { device().mode(*vx::records::find_family(1)->mode_cell); }), "mode reply mismatch");
    meter().inject(Fault::unplug().on(RequestKind::Units));
    EXPECT_EQ(failure_of_type<comm::CommunicationError>([&] { device().units(); }), "HID read failed");
}

TEST_F(DeviceTest, ReadMemoryReturnsTheDataOfOneReply)
{
    use(sim::family4_with_records(2));
    const Bytes data = device().read_memory(protocol::DATA_AREA + 196, 100, 0x41);
    const auto second = meter().records()[1].bytes;
    EXPECT_EQ(data, Bytes(second.begin(), second.begin() + 100));
    EXPECT_EQ(memory_reads(), (std::vector<MemoryRead>{{0x41, 0x800000C4, 100}}));
}

TEST_F(DeviceTest, ReadMemoryRefusesAReplyWithTheOtherFunction)
{
    use(sim::family4_with_records(2));
    meter().inject(Fault::wrong_function().on_block(1));
    EXPECT_EQ(failure_of_type<ProtocolError>([&] { device().read_memory(protocol::DATA_AREA, 16, 0x41); }),
              "unexpected function");
}

TEST_F(DeviceTest, ReadBlockCoversConsecutiveAddressesInBlocksOf256)
{
    use(sim::family1_with_records(4));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    const Bytes data = device().read_block(protocol::DATA_AREA, 600, 0x40,
                                           [&](std::uint64_t done, std::uint64_t total) { progress.emplace_back(done, total); });

    Bytes expected;
    for (const sim::SimRecord& record : meter().records())
        expected.insert(expected.end(), record.bytes.begin(), record.bytes.end());
    expected.resize(600);
    EXPECT_EQ(data, expected);
    EXPECT_EQ(memory_reads(),
              (std::vector<MemoryRead>{{0x40, 0x80000000, 256}, {0x40, 0x80000100, 256}, {0x40, 0x80000200, 88}}));
    EXPECT_EQ(progress, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{256, 600}, {512, 600}, {600, 600}}));
}

TEST_F(DeviceTest, ReadBlockOfNothingSendsAndReportsNothing)
{
    use(sim::family1_with_records(4));
    bool called = false;
    EXPECT_TRUE(device().read_block(protocol::DATA_AREA, 0, 0x40, [&](auto, auto) { called = true; }).empty());
    EXPECT_FALSE(called);
    EXPECT_EQ(meter().requests(), 0);
}

TEST_F(DeviceTest, ReadBlockStopsBeforeSendingABlockWhoseAddressPassesThirtyTwoBits)
{
    use(sim::family1_with_records(0));
    std::uint64_t gathered = 0;
    EXPECT_EQ(failure_of_type<ProtocolError>([&] {
                  device().read_block(0xFFFFFF00, 512, 0x41, [&](std::uint64_t done, std::uint64_t) { gathered = done; });
              }),
              "memory address out of range");
    EXPECT_EQ(gathered, 256U) << "the block below the limit was read";
    EXPECT_EQ(meter().requests(), 1) << "the block past the limit never went out";
    EXPECT_TRUE(link().connected());
}
