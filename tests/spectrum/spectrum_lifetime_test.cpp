// The dialog's life under the records page: one dialog per opening, deleted when it closes,
// and a read still running when it closes is cancelled without reaching the dead dialog.
#include "ui/records_page.h"

#include "spectrum_fixture.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace vx;
using namespace vx::test;
using ui::SpectrumDialog;

namespace {
class SpectrumLifetimeTest : public SpectrumDialogTest {
protected:
    void plug_page(int family, int n_records)
    {
        use(family, std::vector<sim::SimRecord>(static_cast<std::size_t>(n_records), slot_numbered_record()));
        page = std::make_unique<ui::RecordsPage>(*connection, ui::PageTables{test_units(), {}});
        ASSERT_EQ(page->ui_index(), family);
    }

    // Opens the dialog from the page; `inside` runs once it is up and must close it.
    // Answers whether a dialog came up at all.
    bool open_and(const std::function<void(SpectrumDialog&)>& inside)
    {
        bool opened = false;
        QTimer::singleShot(0, page.get(), [&] {
            auto* dialog = qobject_cast<SpectrumDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            EXPECT_EQ(dialog->parentWidget(), page.get());
            inside(*dialog);
        });
        page->open_spectrum();
        QCoreApplication::processEvents(); // the timer of an opening that never happened
        return opened;
    }

    static void wait_for_download(SpectrumDialog& dialog)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dialog.read_progress() && dialog.read_progress()->maximum() > 0; }, 10000));
    }

    std::unique_ptr<ui::RecordsPage> page;
};
} // namespace

TEST_F(SpectrumLifetimeTest, EveryOpeningBuildsAFreshDialogThatIsGoneAfterItCloses)
{
    plug_page(4, 2);
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(open_and([&](SpectrumDialog& dialog) {
            EXPECT_EQ(dialog.model()->rowCount(), 1) << "nothing carries over";
            EXPECT_EQ(dialog.ui_index(), 4);
            if (opening == 0) {
                read_all(dialog);
                EXPECT_EQ(dialog.curves().size(), 2u);
            }
            dialog.reject();
        }));
        EXPECT_TRUE(page->findChildren<SpectrumDialog*>().empty());
    }
    EXPECT_EQ(page->table()->model()->rowCount(), 0) << "the dialog changes nothing on the page";
}

TEST_F(SpectrumLifetimeTest, TheDialogsReadLeavesThePagesModeAndUnitNumbers)
{
    plug_page(4, 2);
    const protocol::UnitNumbers page_units = page->unit_numbers();
    meter->set_mode(1); // switched on the meter since it was identified
    protocol::UnitNumbers switched = page_units;
    switched[48] = 7;
    meter->set_unit_numbers(switched);
    ASSERT_TRUE(open_and([&](SpectrumDialog& dialog) {
        read_all(dialog);
        EXPECT_EQ(dialog.mode(), 1);
        EXPECT_EQ(dialog.unit_numbers(), switched);
        dialog.reject();
    }));
    EXPECT_EQ(page->mode(), 0);
    EXPECT_EQ(page->unit_numbers(), page_units);
}

TEST_F(SpectrumLifetimeTest, OpensNothingWhenTheInstrumentIsNotReadyOrNotIdentified)
{
    plug_page(5, 1);
    connection->removal();
    EXPECT_FALSE(open_and([](SpectrumDialog& dialog) { dialog.reject(); }));
    EXPECT_EQ(page->ui_index(), 0);
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(SpectrumLifetimeTest, ClosingDuringARunningReadCancelsItAndNothingReachesTheDialogAfterwards)
{
    plug_page(5, 300);
    meter->set_report_delay(std::chrono::microseconds{500});
    ASSERT_TRUE(open_and([&](SpectrumDialog& dialog) {
        dialog.read_btn()->click();
        wait_for_download(dialog);
        dialog.reject();
    }));
    EXPECT_TRUE(page->findChildren<SpectrumDialog*>().empty());
    const int requests_at_close = meter->requests();
    QTest::qWait(200); // late signals of the read, if any, would arrive now
    EXPECT_EQ(meter->requests(), requests_at_close) << "the download stopped";
    EXPECT_TRUE(answers.asked.empty()) << "a cancel is silent";
}

TEST_F(SpectrumLifetimeTest, DestroyingTheDialogMidReadWaitsForTheWorkAndDropsItsSignals)
{
    use(4, std::vector<sim::SimRecord>(300, slot_numbered_record(0, "x")));
    meter->set_report_delay(std::chrono::microseconds{500});
    for (int stop_after_ms : {0, 5, 40}) {
        auto dialog = open_dialog(4);
        dialog->read_records();
        QTest::qWait(stop_after_ms);
        dialog.reset();
        QTest::qWait(20);
    }
    EXPECT_TRUE(answers.asked.empty());
    // The transport is free again for the next user.
    auto dialog = open_dialog(4);
    meter->set_report_delay(std::chrono::microseconds{0});
    read_all(*dialog);
    EXPECT_EQ(dialog->curves().size(), 300u);
}
