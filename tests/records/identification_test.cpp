// Identification and the read without a window, against the simulated meter.
#include "records/identification.h"
#include "records/read.h"

#include "tests/core/device_fixture.h"

#include <gtest/gtest.h>

namespace vx::records {
namespace {

// The real transport and device on the simulated meter (tests/core), plus the text a refusal names.
class Instrument : public vx::test::DeviceTest {
protected:
    template <class F>
    TextId failure_of(F&& call)
    {
        try {
            call();
        } catch (const InitializationError& e) {
            return e.message();
        }
        ADD_FAILURE() << "no InitializationError";
        return &Texts::language_name;
    }
};

TEST_F(Instrument, identifiesByTheModelTableFirstAndElseByItsOwnCodes)
{
    use(sim::family_with_records(4, 0, 1));
    const Identification own = identify(device(), {});
    EXPECT_EQ(own.family, find_family(4));
    EXPECT_EQ(own.mode, 1);
    EXPECT_EQ(own.unit_numbers.size(), 60u);
    const config::ModelTable table{{meter().identity().meter_number, {2, 0}}};
    const Identification listed = identify(device(), table);
    EXPECT_EQ(listed.family, find_family(2)) << "the table wins over the function code";
    EXPECT_EQ(listed.mode, 0);
}

TEST_F(Instrument, refusalsCarryTheirTextAndWhetherARetryCanHelp)
{
    use(sim::family_with_records(2, 0));
    protocol::Identity identity = meter().identity();
    const config::ModelTable table{{identity.meter_number, {2, identity.firmware + 1LL}}};
    try {
        identify(device(), identity, table);
        FAIL();
    } catch (const InitializationError& e) {
        EXPECT_EQ(e.message(), &Texts::version_too_low);
        EXPECT_FALSE(e.retryable());
        EXPECT_STREQ(e.what(), "The instrument version is too low!");
    }
    identity.function_code = 6;
    EXPECT_EQ(failure_of([&] { identify(device(), identity, {}); }), &Texts::mismatch);
    identity.function_code = 1;
    identity.software_category = 2;
    EXPECT_EQ(failure_of([&] { identify(device(), identity, {}); }), &Texts::mismatch);
    EXPECT_EQ(failure_of([&] { identify(device(), meter().identity(), {{identity.meter_number, {9, 0}}}); }),
              &Texts::mismatch);
    EXPECT_EQ(meter().requests(), 0) << "a refused instrument is not asked anything";
}

TEST(ResolveFamily, anIdentityWithoutItsOwnCodesIsRefusedAsNotMatching)
{
    const std::optional<std::uint8_t> none;
    for (const auto& [category, function] : {std::pair{none, none}, {std::optional<std::uint8_t>(3), none},
                                             {none, std::optional<std::uint8_t>(2)}}) {
        protocol::Identity identity{};
        identity.software_category = category;
        identity.function_code = function;
        try {
            resolve_family(identity, {});
            ADD_FAILURE() << "accepted";
        } catch (const InitializationError& e) {
            EXPECT_EQ(e.message(), &Texts::mismatch);
            EXPECT_FALSE(e.retryable());
        }
    }
}

TEST_F(Instrument, failedQueriesAreRetryableAndKeepTheirCause)
{
    use(sim::family_with_records(1, 0));
    meter().inject(sim::Fault::bad_crc().on(sim::RequestKind::KeyInfo));
    EXPECT_EQ(failure_of([&] { identify(device(), {}); }), &Texts::key_info_failure);
    meter().inject(sim::Fault::bad_crc().on(sim::RequestKind::Units, 1));
    try {
        identify(device(), meter().identity(), {});
        FAIL();
    } catch (const InitializationError& e) {
        EXPECT_EQ(e.message(), &Texts::units_failure);
        EXPECT_TRUE(e.retryable());
        EXPECT_TRUE(has_in_chain<ProtocolError>(std::current_exception()));
    }
    meter().inject(sim::Fault::bad_crc().on(sim::RequestKind::Mode, 1));
    EXPECT_EQ(failure_of([&] { identify(device(), meter().identity(), {}); }), &Texts::mode_failure);
    meter().set_mode(2);
    EXPECT_EQ(failure_of([&] { identify(device(), meter().identity(), {}); }), &Texts::unsupported_mode);
}

TEST_F(Instrument, readsARecordSetWithoutAWindow)
{
    use(sim::family_with_records(6, 4));
    const Identification instrument = identify(device(), {});
    const config::ProbeTable probes{{"0001C365", "UVA-365"}};
    const RecordSet set = read_record_set(device(), instrument, probes);
    ASSERT_EQ(set.records.size(), 4u);
    EXPECT_EQ(set.identity, meter().identity());
    EXPECT_EQ(set.records[1].name, "Test 2");
    EXPECT_EQ(set.records[1].probe_name, "UVA-365");
    EXPECT_EQ(set.records[3].number, 4u);
}

TEST_F(Instrument, aFailedReadNamesItsStageAndACancelNamesNothing)
{
    use(sim::family_with_records(4, 3));
    const Identification instrument = identify(device(), {});
    const auto failure_text = [&] {
        try {
            read_record_set(device(), instrument, {});
        } catch (...) {
            return read_failure_text(std::current_exception());
        }
        return std::optional<TextId>();
    };
    struct Case {
        sim::Fault fault;
        TextId text;
    };
    const Case cases[] = {
        {sim::Fault::bad_crc().on(sim::RequestKind::Units, 1), &Texts::units_failure},
        {sim::Fault::bad_crc().on(sim::RequestKind::Mode, 1), &Texts::mode_failure},
        {sim::Fault::bad_crc().on(sim::RequestKind::Count, 1), &Texts::count_failure},
        {sim::Fault::bad_crc().on_block(1), &Texts::data_failure},
        {sim::Fault::bad_crc().on_name_block(1), &Texts::name_failure},
        // A reply that echoes another address or count answers some other request: refused
        // like a broken one.
        {sim::Fault::patch_byte(2, 0x10).on_block(2), &Texts::data_failure},
        {sim::Fault::patch_byte(5, 0x81).on_block(1), &Texts::data_failure},
        {sim::Fault::patch_byte(6, 0x01).on_name_block(1), &Texts::name_failure},
    };
    for (const Case& c : cases) {
        meter().inject(c.fault);
        EXPECT_EQ(failure_text(), c.text);
    }
    EXPECT_EQ(read_failure_text(std::make_exception_ptr(core::ReadStageError(
                  "records", std::make_exception_ptr(core::ReadCancelled())))),
              std::nullopt);
    EXPECT_EQ(text(&Texts::count_failure, Language::English), "Failed to Read Record Number！");
}

TEST(LoadRead, takesTheReadsModeAndStopsWhereTheRecordsCannotBeRead)
{
    const protocol::Bytes good(196, 0), short_one(195, 0);
    struct Case {
        const char* what;
        const FamilyProfile* family;
        int mode;
        std::vector<protocol::Bytes> records;
        std::optional<TextId> failure;
        std::size_t kept;
    };
    const Case cases[] = {
        {"all records", find_family(4), 1, {good, good}, std::nullopt, 2},
        {"a broken second record", find_family(2), 0, {good, short_one, good}, &Texts::data_failure, 1},
        {"a mode without layout", find_family(1), 2, {good}, &Texts::unsupported_mode, 0},
        {"a mode without layout, no records", find_family(1), 2, {}, &Texts::unsupported_mode, 0},
        {"the meter gone before the load", nullptr, 0, {good}, &Texts::data_failure, 0},
        {"the meter gone, no records", nullptr, 0, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::ReadResult result{protocol::UnitNumbers(60, 7), c.mode, c.records, {"first"}};
        const config::ProbeTable probes;
        ProbeNamer namer(probes);
        const LoadedRead loaded = load_read(c.family, result, namer);
        EXPECT_EQ(loaded.failure, c.failure);
        EXPECT_EQ(loaded.cause != nullptr, c.failure == &Texts::data_failure);
        ASSERT_EQ(loaded.set.records.size(), c.kept);
        EXPECT_EQ(loaded.set.mode, c.mode);
        EXPECT_EQ(loaded.set.unit_numbers, result.unit_numbers);
        for (std::size_t i = 0; i < c.kept; ++i) {
            EXPECT_EQ(loaded.set.records[i].number, i + 1);
            EXPECT_EQ(loaded.set.records[i].name, i == 0 ? "first" : "");
        }
    }
}

TEST_F(Instrument, aCountTheDataAreaCannotHoldIsRefusedAsTheCountStageBeforeAnyBlock)
{
    use(sim::family_with_records(4, 3));
    const Identification instrument = identify(device(), {});
    const auto read_and_tell = [&] {
        meter().clear_log();
        try {
            read_record_set(device(), instrument, {});
        } catch (...) {
            return read_failure_text(std::current_exception());
        }
        return std::optional<TextId>();
    };
    for (const std::uint32_t count : {protocol::MAX_RECORDS + 1, 0xFFFFFFFFU}) {
        meter().set_record_count_override(count);
        EXPECT_EQ(read_and_tell(), &Texts::count_failure) << count;
        EXPECT_TRUE(memory_reads().empty()) << count;
    }
    // The largest count that fits is read like any other (here until a broken second block).
    EXPECT_EQ(protocol::MAX_RECORDS, 5478274U) << "(0xC0000000 - 0x80000000) / 196";
    meter().set_record_count_override(protocol::MAX_RECORDS);
    meter().inject(sim::Fault::bad_crc().on_block(2));
    EXPECT_EQ(read_and_tell(), &Texts::data_failure);
    EXPECT_EQ(memory_reads().size(), 2U);
}

TEST(Firmware, readsAsVersionWithTwoDecimals)
{
    EXPECT_EQ(firmware_text(103), "1.03");
    EXPECT_EQ(firmware_text(5), "0.05");
    EXPECT_EQ(firmware_text(250), "2.50");
    EXPECT_EQ(firmware_text(0), "0.00");
}

} // namespace
} // namespace vx::records
