// The background read, from the read button to the rows, against the simulated meter.
#include "page_fixture.h"

#include "records/record_tables.h"
#include "records/value_text.h"
#include "ui/read_procedure.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace vx::test {
namespace {
using sim::Fault;
using sim::RequestKind;
using namespace std::chrono_literals;

class Read : public PageTest {
protected:
    // The texts a row must show for `record`, worked out from the record's bytes and the
    // shipped catalogue.
    QStringList expected_row(const sim::SimRecord& record, int ui_index, int mode, const QString& name)
    {
        const auto units = shipped_units();
        const auto unit_numbers = sim::sample_unit_numbers(ui_index);
        const auto values = protocol::record_floats(bytes_of(record));
        const records::Layout layout = records::mode_profile(records::find_family(ui_index), mode).layout;
        QStringList texts;
        if (ui_index == 4 || ui_index == 6)
            texts << name;
        for (std::size_t c = 0; c < layout.size(); ++c) {
            const auto& value = values[static_cast<std::size_t>(layout[c].slot)];
            if (ui_index == 6 && c == 0) {
                const auto probes = shipped_probes();
                texts << QString::fromStdString(probes.at(protocol::probe_key(bytes_of(record))));
            } else if (const auto sentinel = value.sentinel()) {
                texts << (*sentinel == protocol::Sentinel::NoFlash ? QStringLiteral("无频闪") : QStringLiteral("----"));
            } else {
                const int decimals = units.at(unit_numbers.at(static_cast<std::size_t>(layout[c].unit_index))).decimals;
                texts << QString::fromStdString(records::value_text(*value.number(), decimals));
            }
        }
        return texts;
    }
    QStringList row(int r) const
    {
        QStringList texts;
        for (int c = 0; c + 1 < page->model()->columnCount(); ++c)
            texts << cell(r, c);
        return texts;
    }
    // Waits until the meter has received a request of `kind`.
    void wait_for_request(RequestKind kind)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return count_requests(kind) > 0; }, 10000));
    }
};

TEST_F(Read, eachFamilyAndModeFillsRowsCellByCellFromTheMetersRecords)
{
    struct Key {
        int ui_index, mode;
    };
    for (const Key key : {Key{1, 0}, Key{1, 1}, Key{2, 0}, Key{3, 0}, Key{4, 0}, Key{4, 1}, Key{5, 0}, Key{6, 0}}) {
        SCOPED_TRACE(testing::Message() << "family " << key.ui_index << " mode " << key.mode);
        plug_identified(key.ui_index, 4, key.mode);
        read_and_wait();
        const auto records = meter->records();
        ASSERT_EQ(page->model()->rowCount(), 4);
        for (int r = 0; r < 4; ++r) {
            const QString name = (key.ui_index == 4 || key.ui_index == 6) ? QStringLiteral("Test %1").arg(r + 1) : QString();
            EXPECT_EQ(row(r), expected_row(records[static_cast<std::size_t>(r)], key.ui_index, key.mode, name)) << "row " << r;
        }
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_TRUE(buttons_enabled());
        EXPECT_TRUE(meter->exchanges_never_overlapped());
    }
}

TEST_F(Read, aModeChangedSinceIdentificationBringsTheNewLayout)
{
    plug_identified(1, 2, 0);
    meter->set_mode(1);
    read_and_wait();
    EXPECT_EQ(page->mode(), 1);
    EXPECT_EQ(page->model()->columnCount(), 13);
    EXPECT_EQ(page->model()->rowCount(), 2);
    EXPECT_TRUE(headers().front().startsWith(QStringLiteral("PPFD")));
}

TEST_F(Read, anInstrumentThatIsNotReadyMakesTheButtonDoNothing)
{
    plug_identified(1, 2);
    connection->removal();
    meter->clear_log();
    page->read_button()->click();
    EXPECT_FALSE(page->reading());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(meter->requests(), 0);
    EXPECT_EQ(page->model()->rowCount(), 0);
}

TEST_F(Read, noStoredRecordsMeansNoDownloadNoRowsAndNoMessage)
{
    plug_identified(2, 0);
    meter->clear_log();
    read_and_wait();
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(count_requests(RequestKind::DataBlock), 0);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(page->read_progress(), nullptr);
}

TEST_F(Read, rowsPresentAndAnsweredNoAreGoneBeforeTheReadStarts)
{
    plug_identified(3, 2);
    load({sim::make_record({7.0})});
    meter->inject(Fault::bad_crc().on(RequestKind::Count));
    read_and_wait(); // no answer counts as No
    EXPECT_EQ(dialogs.questions(), std::vector<QString>{"导入数据会先清空列表，是否保存数据？"});
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(dialogs.informations(), std::vector<QString>{"读取记录数量失败!"});
}

TEST_F(Read, rowsPresentAndAnsweredYesAreExportedFirst)
{
    QTemporaryDir folder;
    plug_identified(5, 3);
    load({sim::make_record({7.0})});
    dialogs.answers = {true};
    dialogs.files = {folder.filePath("before")};
    read_and_wait();
    EXPECT_TRUE(QFile::exists(folder.filePath("before.xls")));
    EXPECT_EQ(page->model()->rowCount(), 3); // only the rows the read brought
    EXPECT_EQ(dialogs.informations(), std::vector<QString>{"导出数据成功！"});
}

TEST_F(Read, eachStageFailureShowsItsOwnMessage)
{
    struct Case {
        int ui_index;
        RequestKind stage;
        const char* cn;
        const char* en;
    };
    const Case cases[] = {
        {1, RequestKind::Units, "读取单位编号失败!", "Failed to read unit no!"},
        {4, RequestKind::Mode, "读取模式失败!", "Failed to read mode!"},
        {2, RequestKind::Count, "读取记录数量失败!", "Failed to Read Record Number！"},
        {6, RequestKind::NameBlock, "读取记录名称失败!", "Failed to Read Record Name！"},
        {3, RequestKind::DataBlock, "读取记录数据失败!", "Failed to Read Record Data！"},
    };
    for (const Case& c : cases) {
        for (const bool chinese : {true, false}) {
            SCOPED_TRACE(c.en);
            plug_identified(c.ui_index, 3);
            page->set_language(chinese ? records::Language::Chinese : records::Language::English);
            dialogs.asked.clear();
            meter->inject(Fault::bad_crc().on(c.stage));
            read_and_wait();
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].title, chinese ? QStringLiteral("提示") : QStringLiteral("Tip"));
            EXPECT_EQ(dialogs.asked[0].text, QString::fromUtf8(chinese ? c.cn : c.en));
            EXPECT_EQ(page->model()->rowCount(), 0);
            EXPECT_TRUE(buttons_enabled());
        }
    }
}

TEST_F(Read, theButtonsAreDisabledAndTheProgressDialogUpWhileReading)
{
    plug_identified(1, 3);
    meter->inject(Fault::late_reply(200ms).on(RequestKind::Count));
    page->read_button()->click();
    ASSERT_TRUE(page->reading());
    EXPECT_FALSE(page->read_button()->isEnabled());
    EXPECT_FALSE(page->spectral_button()->isEnabled());
    ASSERT_NE(page->read_progress(), nullptr);
    EXPECT_EQ(page->read_progress()->labelText(), QStringLiteral("正在读取记录，请等待……"));
    EXPECT_EQ(page->read_progress()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(page->read_progress()->minimum(), 0);
    EXPECT_EQ(page->read_progress()->maximum(), 0);
    EXPECT_FALSE(page->read_progress()->autoClose());
    EXPECT_FALSE(page->read_progress()->autoReset());
    EXPECT_EQ(page->read_progress()->findChild<QPushButton*>()->text(), QStringLiteral("取消"));
    page->read_button()->click(); // a second read does not start
    wait_for_read_end();
    EXPECT_EQ(page->model()->rowCount(), 3);
    EXPECT_EQ(count_requests(RequestKind::Count), 1);
    EXPECT_TRUE(buttons_enabled());
}

TEST_F(Read, progressThatArrivesAfterACancelLeavesTheDialogHidden)
{
    plug_identified(1, 0);
    page->show();
    QPointer<QProgressDialog> progress = ui::create_read_progress(page.get(), records::Language::English);
    EXPECT_EQ(progress->findChild<QPushButton*>()->text(), QStringLiteral("Cancel"));
    ui::update_read_progress(progress, 3, 10);
    progress->findChild<QPushButton*>()->click();
    EXPECT_FALSE(progress->isVisible());
    // A block report the work sent before it saw the cancel.
    ui::update_read_progress(progress, 4, 10);
    EXPECT_FALSE(progress->isVisible());
    ui::close_read_progress(progress);
}

TEST_F(Read, repeatedReadsLeaveNoProgressDialogBehindUnderThePage)
{
    plug_identified(4, 3);
    for (int k = 0; k < 3; ++k) {
        dialogs.answers = {false}; // drop the rows of the read before
        read_and_wait();
        EXPECT_EQ(page->model()->rowCount(), 3);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page->findChildren<QProgressDialog*>().empty());
}

TEST_F(Read, aCancelAtAnyStageEndsSilentlyWithoutRows)
{
    struct Case {
        const char* when;
        int ui_index;
        Fault slow;
        RequestKind wait_for;
    };
    const Case cases[] = {
        {"before the count", 1, Fault::late_reply(1000ms).on(RequestKind::Units), RequestKind::Units},
        {"during the data download", 3, Fault::late_reply(100ms).on(RequestKind::DataBlock), RequestKind::DataBlock},
        {"during the name download", 4, Fault::late_reply(300ms).on(RequestKind::NameBlock), RequestKind::NameBlock},
        {"during the probe name download", 6, Fault::late_reply(300ms).on(RequestKind::NameBlock),
         RequestKind::NameBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        plug_identified(c.ui_index, 60); // slow replies leave time to cancel
        meter->clear_log();
        meter->inject(c.slow);
        page->read_button()->click();
        wait_for_request(c.wait_for);
        cancel_read();
        wait_for_read_end();
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(page->model()->rowCount(), 0);
        EXPECT_TRUE(buttons_enabled());
        if (c.wait_for == RequestKind::Units) {
            EXPECT_EQ(count_requests(RequestKind::Count), 0);
        }
        if (c.wait_for == RequestKind::DataBlock) {
            EXPECT_EQ(count_requests(RequestKind::NameBlock), 0);
        }
    }
}

TEST_F(Read, aPageDestroyedDuringAReadStopsItAndNothingReachesIt)
{
    plug_identified(4, 50);
    meter->inject(Fault::late_reply(50ms).on(RequestKind::DataBlock));
    page->read_button()->click();
    wait_for_request(RequestKind::DataBlock);
    page.reset(); // cancels and waits for the work
    QTest::qWait(50);
    EXPECT_LT(count_requests(RequestKind::DataBlock), 39); // 50 records take 39 blocks
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(Read, aLargeReadGoesInInSlicesWithTheWindowRunningBetweenThemAndEndsAfterTheLast)
{
    constexpr int RECORDS = 40000; // more than two slices
    plug_identified(2, RECORDS);
    struct Insertion {
        int rows;
        bool reading;
        long ticks;
    };
    std::vector<Insertion> insertions;
    long ticks = 0;
    QTimer heartbeat; // stands for the paints and the input the window answers
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
    heartbeat.start(0);
    QObject::connect(page->model(), &QAbstractItemModel::rowsInserted, page.get(), [&] {
        insertions.push_back({page->model()->rowCount(), page->reading() && page->read_progress() != nullptr, ticks});
    });
    read_and_wait();
    ASSERT_EQ(page->model()->rowCount(), RECORDS);
    ASSERT_GE(insertions.size(), 3u);
    for (std::size_t i = 0; i < insertions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(insertions[i].reading); // the read (its dialog, its buttons) ends after the last slice
        if (i > 0) {
            EXPECT_GT(insertions[i].ticks, insertions[i - 1].ticks);
        }
    }
    const auto records = meter->records();
    for (int r : {0, RECORDS / 2, RECORDS - 1})
        EXPECT_EQ(row(r), expected_row(records[static_cast<std::size_t>(r)], 2, 0, {})) << "row " << r;
    EXPECT_TRUE(buttons_enabled());
    EXPECT_TRUE(dialogs.asked.empty());
}
} // namespace
} // namespace vx::test
