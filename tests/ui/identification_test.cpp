// Identification of an opened instrument as the page shows it, and forgetting it.
#include "page_fixture.h"

#include "records/identification.h"

#include <QLineEdit>

namespace vx::test {
namespace {
using sim::RequestKind;

// A refusal as the user meets it: its texts in both languages and whether a retry may help.
struct Failure {
    explicit Failure(const records::InitializationError& e)
        : cn(ui::qtext(e.message(), records::Language::Chinese)),
          en(ui::qtext(e.message(), records::Language::English)),
          retryable(e.retryable())
    {
    }
    QString cn;
    QString en;
    bool retryable;
};

class Identification : public PageTest {
protected:
    // Lets the connection identify the meter once more, now reporting `identity` (and, when
    // given, with the model table `models`), as after a lost link; the failure it reports, if any.
    std::optional<Failure> identify(const protocol::Identity& identity, const config::ModelTable& models = {})
    {
        if (!models.empty())
            plug(meter, {}, models);
        meter->set_identity(identity);
        meter->clear_log();
        std::optional<Failure> failure;
        const auto watch = QObject::connect(connection.get(), &meter::MeterConnection::failed,
                                            [&](const records::InitializationError& e, bool, bool) { failure = Failure(e); });
        connection->transport().close(); // the link is lost: the next poll identifies again
        connection->arrival();           // and a refusal before does not hold it back
        connection->poll();
        QObject::disconnect(watch);
        return failure;
    }
    // What identification asked of the meter after its key information.
    std::vector<RequestKind> identification_requests() const
    {
        std::vector<RequestKind> kinds = request_kinds();
        if (!kinds.empty() && kinds.front() == RequestKind::KeyInfo)
            kinds.erase(kinds.begin());
        return kinds;
    }
};

TEST_F(Identification, modelTableWinsOverTheInstrumentsOwnCodes)
{
    plug(sim::family_with_records(1, 0));
    protocol::Identity identity = meter->identity(); // function code says family 1
    ASSERT_FALSE(identify(identity, {{identity.meter_number, {2, 0}}}));
    EXPECT_EQ(page->ui_index(), 2);
    EXPECT_EQ(page->mode(), 0);
    EXPECT_EQ(identification_requests(), std::vector{RequestKind::Units});
}

TEST_F(Identification, firmwareBelowTheTableMinimumIsRefusedAndTheMinimumItselfAccepted)
{
    plug(sim::family_with_records(2, 0));
    protocol::Identity identity = meter->identity();
    const config::ModelTable models{{identity.meter_number, {2, 150}}};

    identity.firmware = 149;
    const auto refused = identify(identity, models);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->en, QStringLiteral("The instrument version is too low!"));
    EXPECT_EQ(refused->cn, QStringLiteral("仪器版本过低!"));
    EXPECT_FALSE(refused->retryable);
    EXPECT_TRUE(identification_requests().empty());

    identity.firmware = 150;
    ASSERT_FALSE(identify(identity, models));
    EXPECT_EQ(page->ui_index(), 2);
    EXPECT_EQ(page->mode(), 0);
    EXPECT_EQ(identification_requests(), std::vector{RequestKind::Units});
}

TEST_F(Identification, unlistedInstrumentsQualifyByCategoryThreeAndFunctionCodesZeroToFive)
{
    plug(sim::family_with_records(1, 0));
    struct Case {
        std::optional<std::uint8_t> category, function;
        int family; // 0: refused as not matching
    };
    // A meter's reply always carries both codes; an identity without them is refused by the
    // records library's own test.
    const Case cases[] = {
        {3, 5, 6}, {3, 0, 1}, {3, 6, 0}, {2, 1, 0},
    };
    for (const Case& c : cases) {
        protocol::Identity identity = meter->identity();
        identity.software_category = c.category;
        identity.function_code = c.function;
        const auto failure = identify(identity);
        if (c.family == 0) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->cn, QStringLiteral("仪器与当前软件不匹配！"));
            EXPECT_EQ(failure->en, QStringLiteral("The instrument does not match the current software!"));
            EXPECT_FALSE(failure->retryable);
            EXPECT_TRUE(identification_requests().empty());
        } else {
            ASSERT_FALSE(failure);
            EXPECT_EQ(page->ui_index(), c.family);
        }
    }
}

TEST_F(Identification, aModelTableFamilyOutsideOneToSixIsRefusedAsNotMatching)
{
    plug(sim::family_with_records(1, 0));
    const auto failure = identify(meter->identity(), {{meter->identity().meter_number, {7, 0}}});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->en, QStringLiteral("The instrument does not match the current software!"));
    EXPECT_EQ(page->ui_index(), 0);
}

TEST_F(Identification, onlyFamiliesOneAndFourAskForTheMode)
{
    for (int family = 1; family <= 6; ++family) {
        plug(sim::family_with_records(family, 0, family == 4 ? 1 : 0));
        ASSERT_FALSE(identify(meter->identity()));
        const bool asks_mode = family == 1 || family == 4;
        const std::vector<RequestKind> expected =
            asks_mode ? std::vector{RequestKind::Units, RequestKind::Mode} : std::vector{RequestKind::Units};
        EXPECT_EQ(identification_requests(), expected)
            << "family " << family;
        EXPECT_EQ(page->mode(), family == 4 ? 1 : 0);
        EXPECT_EQ(page->unit_numbers(), sim::sample_unit_numbers(family));
    }
}

TEST_F(Identification, aFailingUnitQueryChangesNothingAndSendsNoModeQuery)
{
    plug_identified(3, 0);
    const QStringList before = headers();
    const QString serial = page->sn_field()->text();

    meter->inject(sim::Fault::bad_crc().on(RequestKind::Units));
    protocol::Identity family1 = meter->identity();
    family1.function_code = 0;
    family1.serial_number = 1;
    const auto failure = identify(family1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cn, QStringLiteral("读取单位编号失败!"));
    EXPECT_EQ(failure->en, QStringLiteral("Failed to read unit no!"));
    EXPECT_TRUE(failure->retryable);
    EXPECT_EQ(count_requests(RequestKind::Mode), 0);
    // The failure forgets the meter; nothing of the failed identification shows, and the
    // headers of the last meter stay.
    EXPECT_EQ(page->ui_index(), 0);
    EXPECT_TRUE(page->sn_field()->text().isEmpty());
    EXPECT_NE(serial, QStringLiteral("1"));
    EXPECT_EQ(headers(), before);
}

TEST_F(Identification, aFailingModeQueryIsRetryable)
{
    plug(sim::family_with_records(1, 0));
    meter->inject(sim::Fault::bad_crc().on(RequestKind::Mode));
    const auto failure = identify(meter->identity());
    ASSERT_TRUE(failure) << "identification succeeded";
    EXPECT_EQ(failure->en, QStringLiteral("Failed to read mode!"));
    EXPECT_TRUE(failure->retryable);
    EXPECT_EQ(page->ui_index(), 0);
    EXPECT_EQ(page->model()->columnCount(), 0);
}

TEST_F(Identification, aModeWithoutLayoutIsRefusedBeforeAnythingChanges)
{
    plug(sim::family_with_records(4, 0));
    meter->set_mode(2);
    const auto failure = identify(meter->identity());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->en, QStringLiteral("Unsupported measurement mode!"));
    EXPECT_EQ(failure->cn, QStringLiteral("不支持的测量模式！"));
    EXPECT_TRUE(failure->retryable);
    EXPECT_EQ(page->ui_index(), 0);
    EXPECT_TRUE(page->sn_field()->text().isEmpty());
}

TEST_F(Identification, showsTheSerialNumberAndTheFirmwareWithTwoDecimals)
{
    plug(sim::family_with_records(2, 0));
    for (const auto& [firmware, text] : {std::pair{103, "1.03"}, {5, "0.05"}, {250, "2.50"}, {0, "0.00"}}) {
        protocol::Identity identity = meter->identity();
        identity.firmware = static_cast<std::uint16_t>(firmware);
        identity.serial_number = 1234567;
        ASSERT_FALSE(identify(identity));
        EXPECT_EQ(page->version_field()->text(), QString::fromLatin1(text));
        EXPECT_EQ(page->sn_field()->text(), QStringLiteral("1234567"));
    }
}

TEST_F(Identification, familySixHidesTheSpectralButtonAndALaterFamilyOneShowsItAgain)
{
    plug(sim::family_with_records(6, 0));
    ASSERT_FALSE(identify(meter->identity()));
    EXPECT_TRUE(page->spectral_button()->isHidden());
    protocol::Identity family1 = meter->identity();
    family1.function_code = 0;
    ASSERT_FALSE(identify(family1));
    EXPECT_FALSE(page->spectral_button()->isHidden());
}

TEST_F(Identification, clearingForgetsInstrumentAndRowsButKeepsTheHeaders)
{
    plug_identified(4, 0);
    load({sim::sample_record(4, 0, 0)}, {"Desk"});
    const QStringList before = headers();
    connection->removal();
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(headers(), before);
    EXPECT_EQ(page->ui_index(), 0);
    EXPECT_EQ(page->mode(), 0);
    EXPECT_TRUE(page->unit_numbers().empty());
    EXPECT_TRUE(page->sn_field()->text().isEmpty());
    EXPECT_TRUE(page->version_field()->text().isEmpty());
    page->set_language(records::Language::English); // no instrument: the headers stay in the language they were built in
    EXPECT_EQ(headers(), before);
}
} // namespace
} // namespace vx::test
