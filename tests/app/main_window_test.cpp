// The connection supervisor of the main window, run against the simulated meter through the real
// transport, device and records page. Polls are called directly; the clock is used only where the
// timing itself is the behaviour.
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include "sim/simulated_instrument.h"
#include "ui/header_fit.h"
#include "ui/main_window.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {
namespace {

using sim::Fault;
using sim::RequestKind;

const QString KEY_INFO_CN = QStringLiteral("读取关键信息失败!");
const QString MISMATCH_CN = QStringLiteral("仪器与当前软件不匹配！");

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        qt_app();
        QSettings().clear(); // each test starts as a first run: no remembered language or size
        meter->set_report_delay(std::chrono::microseconds{0});
        window = std::make_unique<ui::MainWindow>(meter->backend());
    }

    // What one poll meets.
    enum class Step { Succeeds, FailsRetryable, FailsRefused, Absent, Arrival, Removal };

    void arrange(Step step)
    {
        meter->clear_faults();
        meter->set_present(step != Step::Absent);
        auto identity = sim::family_identity(4);
        if (step == Step::FailsRefused) {
            identity.software_category = 2; // not ours, and not in the model table either
        }
        meter->set_identity(identity);
        if (step == Step::FailsRetryable) {
            meter->inject(Fault::open_failure());
        }
    }

    // Arranges the meter for `step` and lets the window meet it.
    void run(Step step)
    {
        if (step == Step::Arrival) {
            window->_usb_hotplug(QStringLiteral("arrival"));
            return;
        }
        if (step == Step::Removal) {
            window->_usb_hotplug(QStringLiteral("removal"));
            return;
        }
        arrange(step);
        if (step == Step::FailsRetryable || step == Step::FailsRefused) {
            window->connection().transport().close(); // a ready meter fails only once its link is lost
        }
        window->poll();
    }

    // The LED as a screen reader names it: on exactly when the meter is ready.
    bool led_on() const
    {
        return window->led()->accessibleName() == ui::led_text(true, window->page().language());
    }
    // Whether any of the window's timers (polls, the status line) still runs.
    bool polling() const
    {
        for (const auto* timer : window->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            if (timer->isActive())
                return true;
        return false;
    }

    // Reads the meter's five records as the read button does, and waits for the rows.
    void read_rows()
    {
        window->page().read_records();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->page().reading(); }, 10000));
        ASSERT_EQ(window->page().model()->rowCount(), 5);
        if (window->isVisible()) {
            // The read's progress dialog had the focus: give it back to the window, where keys act.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
    }

    // Stops the window's own poll timers, for tests that spin the event loop for other reasons.
    void hold_polls()
    {
        for (auto* timer : window->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
            timer->stop();
        }
    }

    // Shows the window as the active one, where shortcuts act, with polls held and the meter
    // identified; false when the window never became active.
    [[nodiscard]] bool show_active_with_meter()
    {
        hold_polls();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        run(Step::Succeeds);
        return true;
    }

    ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
    std::shared_ptr<sim::SimulatedInstrument> meter = sim::family4_with_records(5);
    std::unique_ptr<ui::MainWindow> window;
};

TEST_F(MainWindowTest, startsWithLedOffAndAnEmptyPageAndAsksNothing)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrollix V1.03"));
    EXPECT_EQ(window->size(), QSize(1333, 712));
    EXPECT_TRUE(window->isSizeGripEnabled());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(led_on());
    EXPECT_TRUE(polling());

    arrange(Step::Absent);
    window->poll();
    EXPECT_FALSE(led_on());
    EXPECT_EQ(window->page().ui_index(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MainWindowTest, aPresentMeterIsIdentifiedAndTheLedTurnsOn)
{
    window->poll();
    EXPECT_TRUE(window->connection().ready());
    EXPECT_TRUE(led_on());
    EXPECT_EQ(window->page().ui_index(), 4);
    EXPECT_EQ(window->page().sn_field()->text(), QString::number(sim::SIM_SERIAL_BASE + 4));

    const int requests = meter->requests();
    window->poll(); // ready and connected: nothing to do
    EXPECT_EQ(meter->requests(), requests);
    EXPECT_TRUE(dialogs.shown().empty());
}

// Each case: the steps in order, and how many messages have been shown after each step.
struct PolicyCase {
    const char* name;
    std::vector<int> steps; // MainWindowTest::Step values
    std::vector<std::size_t> messages_after;
};

class ReportingPolicy : public MainWindowTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(ReportingPolicy, showsMessagesExactlyWhenThePolicySays)
{
    const auto& c = GetParam();
    ASSERT_EQ(c.steps.size(), c.messages_after.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        run(static_cast<Step>(c.steps[i]));
        EXPECT_EQ(dialogs.shown().size(), c.messages_after[i]) << "after step " << i + 1;
    }
}

void PrintTo(const PolicyCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr int S = 0, R = 1, N = 2, A = 3, ARR = 4, REM = 5;

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ReportingPolicy,
    ::testing::Values(
        PolicyCase{"oneMessageAtTheThirdRetryableFailureThenSilence", {R, R, R, R, R}, {0, 0, 1, 1, 1}},
        PolicyCase{"aSuccessStartsTheCountAgain", {R, S, R, R, R}, {0, 0, 0, 0, 1}},
        PolicyCase{"anAbsentPollStartsTheCountAgain", {R, R, A, R, R, R}, {0, 0, 0, 0, 0, 1}},
        PolicyCase{"aRefusalIsShownAtOnceAndBlocksWhileThePlugStays", {N, N, N}, {1, 1, 1}},
        PolicyCase{"anAbsentPollLiftsTheBlock", {N, A, N}, {1, 1, 2}},
        PolicyCase{"anArrivalLiftsTheBlock", {N, ARR, N}, {1, 1, 2}},
        PolicyCase{"theCountIncludesTheRefusal", {N, ARR, R, R}, {1, 1, 1, 2}},
        PolicyCase{"aRemovalKeepsTheBlock", {N, REM, N}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, messagesUseThePagesLanguageAndTheFailuresOwnTexts)
{
    run(Step::FailsRefused);
    window->language(records::Language::English);
    run(Step::Arrival);
    for (int i = 0; i < 2; ++i) {
        run(Step::FailsRetryable);
    }
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.shown()[0].text, MISMATCH_CN);
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("Tip"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Failed to read key infomation!"));
}

TEST_F(MainWindowTest, aRefusedMeterIsNotAskedAgainWhileBlocked)
{
    run(Step::FailsRefused);
    EXPECT_FALSE(led_on());
    const auto opened = meter->opened_paths().size();
    window->poll();
    window->poll();
    EXPECT_EQ(meter->opened_paths().size(), opened);
}

TEST_F(MainWindowTest, aPollDuringTheFailureMessageReturnsAtOnce)
{
    int requests_while_open = -1;
    dialogs.while_open = [&] {
        const int before = meter->requests();
        const auto opened = meter->opened_paths().size();
        window->poll();
        window->poll();
        requests_while_open = meter->requests() - before + int(meter->opened_paths().size() - opened);
    };
    run(Step::FailsRefused);
    EXPECT_EQ(requests_while_open, 0);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    // Once the box is answered, polls act again.
    dialogs.while_open = {};
    run(Step::Arrival);
    const auto opened = meter->opened_paths().size();
    window->poll();
    EXPECT_EQ(meter->opened_paths().size(), opened + 1);
}

TEST_F(MainWindowTest, aRemovalDuringTheFailureMessageStillDisconnects)
{
    dialogs.while_open = [&] { window->_usb_hotplug(QStringLiteral("removal")); };
    run(Step::FailsRefused);
    EXPECT_FALSE(led_on());
    EXPECT_FALSE(window->connection().transport().connected());
}

TEST_F(MainWindowTest, aRemovalTurnsTheLedOffAndClearsThePageAtOnce)
{
    run(Step::Succeeds);
    ASSERT_TRUE(led_on());
    read_rows();

    window->_usb_hotplug(QStringLiteral("removal"));
    EXPECT_FALSE(led_on());
    EXPECT_FALSE(window->connection().ready());
    EXPECT_FALSE(window->connection().transport().connected());
    EXPECT_EQ(window->page().model()->rowCount(), 0);
    EXPECT_EQ(window->page().ui_index(), 0);
    EXPECT_TRUE(window->page().sn_field()->text().isEmpty());
}

TEST_F(MainWindowTest, everyAbsentPollClearsThePageAgain)
{
    run(Step::Succeeds);
    run(Step::Absent);
    EXPECT_TRUE(window->page().sn_field()->text().isEmpty());
    window->page().sn_field()->setText(QStringLiteral("left over"));
    window->poll();
    EXPECT_TRUE(window->page().sn_field()->text().isEmpty());
}

TEST_F(MainWindowTest, aPresenceQueryThatThrowsCountsAsAbsent)
{
    run(Step::FailsRefused);
    meter->inject(Fault::enumeration_failure());
    window->poll();
    EXPECT_FALSE(led_on());
    EXPECT_EQ(dialogs.shown().size(), 1u);
    // As after an unplugged meter, the refusal no longer holds the next attempt back.
    meter->clear_faults();
    const auto opened = meter->opened_paths().size();
    window->poll();
    EXPECT_EQ(meter->opened_paths().size(), opened + 1);
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

TEST_F(MainWindowTest, aTransferFailureDuringAReadLeadsToASilentReinitialization)
{
    hold_polls();
    run(Step::Succeeds);
    meter->inject(Fault::read_failure().on(RequestKind::Count, 1));
    window->page().read_records();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->page().reading(); }, 10000));
    ASSERT_FALSE(window->connection().transport().connected());
    EXPECT_TRUE(window->connection().ready()); // the supervisor learns of it at its next poll
    const auto messages = dialogs.shown().size(); // the read's own message
    const auto opened = meter->opened_paths().size();

    window->poll();
    EXPECT_TRUE(window->connection().ready());
    EXPECT_TRUE(window->connection().transport().connected());
    EXPECT_TRUE(led_on());
    EXPECT_EQ(meter->opened_paths().size(), opened + 1);
    EXPECT_EQ(dialogs.shown().size(), messages);
}

TEST_F(MainWindowTest, aRejectedKeyInformationReplyIsARetryableFailure)
{
    meter->inject(Fault::bad_crc().on(RequestKind::KeyInfo));
    for (int i = 0; i < 3; ++i) {
        window->poll();
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, KEY_INFO_CN);
    window->poll();
    EXPECT_EQ(dialogs.shown().size(), 1u) << "the fourth failure in a row is not told again";
}

TEST_F(MainWindowTest, theFirstAttemptComesAbout300msAfterConstruction)
{
    QElapsedTimer clock;
    clock.start();
    window = std::make_unique<ui::MainWindow>(meter->backend());
    EXPECT_EQ(meter->opened_paths().size(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->connection().ready(); }, 2000));
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 950); // before the first tick of the one-second timer
}

TEST_F(MainWindowTest, anArrivalPollsAbout100msLater)
{
    QTest::qWait(400); // the start-up poll has identified the meter
    ASSERT_TRUE(window->connection().ready());
    window->_usb_hotplug(QStringLiteral("removal"));
    ASSERT_FALSE(window->connection().ready());
    QElapsedTimer clock;
    clock.start();
    window->_usb_hotplug(QStringLiteral("arrival"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->connection().ready(); }, 2000));
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_LT(clock.elapsed(), 600);
}

TEST_F(MainWindowTest, closingStopsEveryPollAndClosesTheTransport)
{
    run(Step::Succeeds);
    window->_usb_hotplug(QStringLiteral("arrival")); // a poll is pending
    window->show();
    window->close();
    EXPECT_FALSE(polling());
    EXPECT_FALSE(window->connection().transport().connected());
    EXPECT_EQ(meter->open_handles(), 0);

    const int requests = meter->requests();
    QTest::qWait(1300);
    EXPECT_EQ(meter->requests(), requests);
    EXPECT_EQ(meter->open_handles(), 0);
}

TEST_F(MainWindowTest, destroyingTheWindowDuringAReadEndsTheReadFirst)
{
    hold_polls();
    run(Step::Succeeds);
    meter->set_records(sim::family4_with_records(200)->records());
    meter->set_report_delay(std::chrono::microseconds{500}); // a read of about a second
    window->page().read_records();
    ASSERT_TRUE(window->page().reading());
    QTest::qWait(100);
    window.reset(); // the read must not outlive the transport it uses
    EXPECT_EQ(meter->open_handles(), 0);
    QTest::qWait(50);
}

TEST_F(MainWindowTest, escapeDoesNotCloseTheWindow)
{
    window->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(polling());
    window->close();
}

TEST_F(MainWindowTest, enterInTheTablePressesNoButton)
{
    ASSERT_TRUE(show_active_with_meter());
    window->page().read_records();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->page().reading(); }, 10000));
    auto* table = window->page().table();
    // The delete cell of the last row is the current one: Enter there must not press it.
    table->setCurrentIndex(table->model()->index(table->model()->rowCount() - 1, table->model()->columnCount() - 1));
    const int rows = table->model()->rowCount();
    ASSERT_GT(rows, 0);

    // A default button would start a read (asking to save, then emptying the table) or delete a row.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(table, key);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->page().reading());
    EXPECT_TRUE(dialogs.questions().empty());
    EXPECT_EQ(table->model()->rowCount(), rows);
    window->close();
}

TEST_F(MainWindowTest, languageButtonsChangeOnlyThePagesTexts)
{
    QPushButton* english = nullptr;
    QPushButton* chinese = nullptr;
    for (auto* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("English")) {
            english = button;
        } else if (button->text() == QStringLiteral("中文")) {
            chinese = button;
        }
    }
    ASSERT_NE(english, nullptr);
    ASSERT_NE(chinese, nullptr);

    english->click();
    EXPECT_EQ(window->page().language(), records::Language::English);
    EXPECT_EQ(window->page().read_button()->text(), QStringLiteral("Read Records"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrollix V1.03"));
    EXPECT_EQ(english->text(), QStringLiteral("English"));
    EXPECT_EQ(chinese->text(), QStringLiteral("中文"));

    // Each button says, in the language shown, which language it switches to and its key.
    EXPECT_EQ(english->toolTip(), QStringLiteral("Show the program in English (Ctrl+1)"));
    EXPECT_EQ(chinese->toolTip(), QStringLiteral("Show the program in Chinese (Ctrl+2)"));

    chinese->click();
    EXPECT_EQ(window->page().language(), records::Language::Chinese);
    EXPECT_EQ(window->page().read_button()->text(), QStringLiteral("读取测量记录"));
    EXPECT_EQ(english->text(), QStringLiteral("English"));
    EXPECT_EQ(english->toolTip(), QStringLiteral("以英文显示 (Ctrl+1)"));
    EXPECT_EQ(chinese->toolTip(), QStringLiteral("以中文显示 (Ctrl+2)"));
    EXPECT_EQ(chinese->accessibleName(), QStringLiteral("中文"));
    EXPECT_EQ(meter->requests(), 0); // a language switch never talks to the meter
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

// The status line says in words what the LED shows, and more: who the meter is and why it was
// not accepted.
TEST_F(MainWindowTest, theStatusLineNamesTheMeterOrWhyThereIsNone)
{
    struct Case {
        Step step;
        ui::Connection state;
        QString contains;
    };
    const QString serial = QString::number(sim::SIM_SERIAL_BASE + 4);
    const std::vector<Case> cases = {
        {Step::Absent, ui::Connection::no_meter, QStringLiteral("USB")},
        {Step::Succeeds, ui::Connection::ready, serial},
        {Step::Removal, ui::Connection::no_meter, QStringLiteral("USB")},
        {Step::FailsRefused, ui::Connection::refused, MISMATCH_CN},
    };
    for (const Case& c : cases) {
        run(c.step);
        if (c.state != ui::Connection::ready && c.state != ui::Connection::refused) {
            EXPECT_EQ(window->status_label()->text(),
                      ui::status_text(ui::ConnectionStatus::of(c.state), ui::Language::Chinese));
        }
        EXPECT_TRUE(window->status_label()->text().contains(c.contains))
            << window->status_label()->text().toStdString();
        EXPECT_EQ(window->status_label()->accessibleName(), window->status_label()->text());
    }
    // Retryable failures read as identifying until the third, which names the failure.
    run(Step::Absent);
    for (int i = 1; i <= 3; ++i) {
        run(Step::FailsRetryable);
        const QString identifying = ui::status_text(ui::ConnectionStatus::of(ui::Connection::identifying), ui::Language::Chinese);
        EXPECT_EQ(window->status_label()->text() == identifying, i < 3) << i;
    }
    EXPECT_TRUE(window->status_label()->text().contains(KEY_INFO_CN));
    window->language(ui::Language::English);
    EXPECT_TRUE(window->status_label()->text().startsWith(QStringLiteral("The meter was not accepted")));
    EXPECT_EQ(window->led()->accessibleName(), QStringLiteral("Meter not connected"));
}

TEST_F(MainWindowTest, buttonsThatCouldDoNothingAreGreyedOut)
{
    auto& page = window->page();
    const auto enabled = [&] {
        return std::vector<bool>{page.read_button()->isEnabled(), page.spectral_button()->isEnabled(),
                                 page.clear_button()->isEnabled(), page.export_button()->isEnabled()};
    };
    run(Step::Absent);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    run(Step::Succeeds);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));
    read_rows();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    run(Step::Removal);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false})) << "a removal forgets the rows";
}

// Delete on the table removes the current row at once, as its delete button does; Tab moves on.
TEST_F(MainWindowTest, deleteRemovesTheSelectedRowWithoutAQuestionAndTabLeavesTheTable)
{
    ASSERT_TRUE(show_active_with_meter());
    auto& page = window->page();
    read_rows();
    page.table()->setFocus();
    page.table()->setCurrentIndex(page.model()->index(1, 2));
    QTest::keyClick(page.table(), Qt::Key_Delete);
    EXPECT_EQ(page.model()->rowCount(), 4);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_FALSE(page.table()->tabKeyNavigation());
    EXPECT_FALSE(page.table()->accessibleName().isEmpty());
}

TEST_F(MainWindowTest, shortcutsPressTheButtonsOnlyWhenTheyCanAct)
{
    ASSERT_TRUE(show_active_with_meter());
    auto& page = window->page();
    read_rows();
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier); // clear: asks first
    EXPECT_EQ(dialogs.asked.size(), 1u);
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(page.language(), ui::Language::English);
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(page.language(), ui::Language::Chinese);
}

// Qt's own buttons follow the language, and the user's choice is there at the next start.
TEST_F(MainWindowTest, theChosenLanguageReachesQtsDialogsAndIsRememberedForTheNextStart)
{
    const auto qt_cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const auto button = [this](const QString& text) {
        for (QPushButton* candidate : window->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (candidate->text() == text)
                return candidate;
        return static_cast<QPushButton*>(nullptr);
    };
    QTest::mouseClick(button(QStringLiteral("中文")), Qt::LeftButton);
    EXPECT_EQ(window->page().language(), ui::Language::Chinese);
    EXPECT_EQ(qt_cancel(), QStringLiteral("取消"));
    QTest::mouseClick(button(QStringLiteral("English")), Qt::LeftButton);
    EXPECT_EQ(qt_cancel(), QStringLiteral("Cancel"));

    window = std::make_unique<ui::MainWindow>(meter->backend());
    EXPECT_EQ(window->page().language(), ui::Language::English);
    window->language(ui::Language::Chinese); // not the user's choice: not remembered
    window = std::make_unique<ui::MainWindow>(meter->backend());
    EXPECT_EQ(window->page().language(), ui::Language::English);
}

TEST_F(MainWindowTest, theWindowComesBackWhereItWasClosed)
{
    hold_polls();
    window->show_as_remembered();
    EXPECT_TRUE(window->isMaximized()) << "the first start fills the screen";
    // A size that fits the screen comes back as it was; one beyond it (a larger screen before)
    // comes back fitted to the screen.
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    const QSize fits = QSize(1180, 640).boundedTo(screen - QSize(60, 60));
    for (const QSize& left : {fits, screen * 3}) {
        window->showNormal();
        window->setGeometry(40, 50, left.width(), left.height());
        window->close();
        window = std::make_unique<ui::MainWindow>(meter->backend());
        hold_polls();
        window->show_as_remembered();
        EXPECT_FALSE(window->isMaximized());
        // (never below what the window's own layout needs)
        EXPECT_EQ(window->size(), left.boundedTo(screen).expandedTo(window->minimumSizeHint()));
    }
}

TEST(MeterNodeAccess, onlyADeviceNodeThatExistsButCannotBeOpenedCountsAsDenied)
{
    EXPECT_FALSE(ui::node_access_denied({}));
    EXPECT_FALSE(ui::node_access_denied({"/dev/null"}));
    EXPECT_FALSE(ui::node_access_denied({"/nonexistent/hidraw9", "sim:0"})) << "gone or not a node";
    EXPECT_FALSE(ui::node_access_denied({VX_SOURCE_DIR "/README.md"})) << "a regular file is no meter";
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open any node";
    // A node of this machine that we may not read and write stands in for an unconfigured meter.
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        const std::string path = entry.path().string();
        if (entry.is_character_file() && ::access(path.c_str(), R_OK | W_OK) != 0) {
            EXPECT_TRUE(ui::node_access_denied({"/dev/null", path})) << path;
            return;
        }
    }
    GTEST_SKIP() << "no device node here is closed to us";
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

// Column titles get a smaller font when the columns are narrow, never a clipped first letter.
TEST(HeaderFit, titlesShrinkToFitNarrowColumnsAndStayFullSizeInWideOnes)
{
    qt_app();
    QStandardItemModel model(1, 15);
    for (int column = 0; column < 15; ++column)
        model.setHeaderData(column, Qt::Horizontal, QStringLiteral("Temperature\n(°C)"));
    QTableView table;
    table.setModel(&model);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    new ui::HeaderFit(table.horizontalHeader(), 10.0);

    for (const int width : {2400, 1300, 400}) {
        table.resize(width, 300);
        table.show();
        QCoreApplication::processEvents();
        const qreal size = ui::HeaderFit::fitting_point_size(*table.horizontalHeader(), 10.0);
        QFont font = table.horizontalHeader()->font();
        font.setPointSizeF(size);
        const bool fits = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Temperature"))
                          <= table.horizontalHeader()->sectionSize(0);
        if (width == 2400) {
            EXPECT_EQ(size, 10.0);
        } else if (width == 1300) {
            EXPECT_LT(size, 10.0);
            EXPECT_TRUE(fits);
        } else {
            EXPECT_EQ(size, 7.0) << "no smaller than legible";
        }
        EXPECT_TRUE(table.horizontalHeader()->styleSheet().contains(QString::number(size) + QStringLiteral("pt")))
            << table.horizontalHeader()->styleSheet().toStdString();
    }
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

TEST_F(MainWindowTest, theSpectralDialogOpensAtTheSizeItWasClosedAt)
{
    hold_polls();
    run(Step::Succeeds);
    QSize opened_at;
    QSize smallest; // the dialog never opens below its own minimum, whatever the screen
    const auto while_open = [&](const QSize& resize_to) {
        QTimer::singleShot(0, [&opened_at, &smallest, resize_to] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened_at = dialog->size();
            smallest = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
            dialog->resize(resize_to);
            dialog->reject();
        });
    };
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    const QSize first = QSize(1010, 620).boundedTo(screen - QSize(40, 40));
    while_open(first);
    window->page().open_spectrum();
    while_open(screen * 2); // beyond the screen: kept as far as the screen has room
    window->page().open_spectrum();
    EXPECT_EQ(opened_at, first.expandedTo(smallest));
    while_open(first);
    window->page().open_spectrum();
    EXPECT_EQ(opened_at, screen.expandedTo(smallest));
}

} // namespace
} // namespace vx::test
