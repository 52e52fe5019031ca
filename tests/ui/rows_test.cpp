// Rows of the records table: probe names, deletion, clearing, names and the language switch.
#include "page_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

namespace vx::test {
namespace {

class Rows : public PageTest {
protected:
    bool editor_open() const
    {
        const auto* editor = page->table()->viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < page->model()->rowCount(); ++r)
            texts << cell(r, c);
        return texts;
    }
};

sim::SimRecord probe(std::uint32_t key)
{
    sim::SimRecord r;
    r.probe(key).slot(1, 1.5);
    return r;
}

constexpr std::uint32_t KR10 = 0x0000A010, KR20 = 0x0000A020, UNLISTED = 0x12345678;

TEST_F(Rows, kr20RowsCycleThroughTheirBandsAndAnyOtherProbeRestartsTheCycle)
{
    plug_identified(6, 0);
    std::vector<sim::SimRecord> probes;
    for (std::uint32_t key : {KR20, KR20, KR20, KR20, KR10, KR20, UNLISTED, KR20})
        probes.push_back(probe(key));
    load(probes);
    // Column 0 is the name column, the probe column follows.
    EXPECT_EQ(column(1), (QStringList{"KR-20（UVC）", "KR-20（UVB）", "KR-20（UVA）", "KR-20（UVC）", "KR-10",
                                      "KR-20（UVC）", "", "KR-20（UVC）"}));
}

TEST_F(Rows, everyLoadStartsTheKr20CycleAtUvc)
{
    plug_identified(6, 0);
    page->_records_loaded(load_of({probe(KR20), probe(KR20)}));
    page->_records_loaded(load_of({probe(KR20)}));
    EXPECT_EQ(column(1), (QStringList{"KR-20（UVC）", "KR-20（UVB）", "KR-20（UVC）"}));
}

TEST_F(Rows, theProbeCellShowsTheNameWhateverSlotZeroWouldDecodeTo)
{
    plug_identified(6, 0);
    sim::SimRecord no_data;
    no_data.slot(0, protocol::NO_DATA);
    sim::SimRecord no_flash;
    no_flash.slot(0, protocol::NO_FLASH);
    page->_records_loaded(load_of({no_data, no_flash}));
    EXPECT_EQ(column(1), (QStringList{"", ""}));
    page->set_language(records::Language::English);
    EXPECT_EQ(column(1), (QStringList{"", ""}));
}

TEST_F(Rows, deletingAMiddleRowLeavesEveryOtherDeleteButtonWorking)
{
    plug_identified(2, 0);
    load({sim::make_record({0.0}), sim::make_record({1.0}), sim::make_record({2.0}), sim::make_record({3.0})});
    click_delete(1);
    EXPECT_EQ(column(0), (QStringList{"0.0", "2.0", "3.0"}));
    click_delete(2);
    click_delete(0);
    EXPECT_EQ(column(0), (QStringList{"2.0"}));
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(Rows, clearingAsksFirstAndOnlyYesRemovesTheRows)
{
    plug_identified(2, 0);
    page->clear_button()->click();
    EXPECT_TRUE(dialogs.asked.empty()); // an empty table asks nothing

    load({sim::make_record({1.0})});
    const int columns = page->model()->columnCount();
    page->clear_button()->click(); // closed without answer counts as No
    EXPECT_EQ(page->model()->rowCount(), 1);
    dialogs.answers = {true};
    page->clear_button()->click();
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(page->model()->columnCount(), columns);
    EXPECT_EQ(dialogs.questions(), (std::vector<QString>(2, "清除数据将会清除所有的记录，是否确认清除?")));
}

TEST_F(Rows, onlyNameCellsOfNamedFamiliesOpenAnEditor)
{
    plug_identified(4, 0);
    load({sim::make_record({1.0})}, {"Desk"});
    page->show();
    page->edit_name(0, 1);
    EXPECT_FALSE(editor_open());
    page->edit_name(0, 0);
    EXPECT_TRUE(editor_open());
    page->hide();

    plug_identified(1, 0);
    load({sim::make_record({1.0})});
    page->show();
    page->edit_name(0, 0);
    EXPECT_FALSE(editor_open());
}

TEST_F(Rows, aLanguageSwitchRewritesNoFlickerCellsAndDeleteButtonsButNeverNames)
{
    plug_identified(4, 0);
    sim::SimRecord flicker_free = sim::make_record({500.0});
    flicker_free.slot(6, protocol::NO_FLASH).slot(7, protocol::HAS_FLASH);
    load({flicker_free, flicker_free}, {"No", "无频闪"});
    // Columns: name, then the layout (slot 6 is column 7, slot 7 column 8), then the operation.
    const int last = last_column();
    EXPECT_EQ(cell(0, 7), QStringLiteral("无频闪"));
    QSignalSpy resets(page->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(page->model(), &QAbstractItemModel::rowsRemoved);

    page->set_language(records::Language::English);
    EXPECT_EQ(cell(0, 0), QStringLiteral("No"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("无频闪"));
    EXPECT_EQ(cell(0, 7), QStringLiteral("No"));
    EXPECT_EQ(cell(1, 8), QStringLiteral("----"));
    EXPECT_EQ(cell(1, last), QStringLiteral("Delete"));
    EXPECT_EQ(headers().front(), QStringLiteral("Test Name"));
    EXPECT_EQ(page->read_button()->text(), QStringLiteral("Read Records"));
    EXPECT_EQ(page->sn_label()->text(), QStringLiteral("SN:"));

    page->set_language(records::Language::Chinese);
    EXPECT_EQ(cell(0, 0), QStringLiteral("No"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("无频闪"));
    EXPECT_EQ(cell(1, 7), QStringLiteral("无频闪"));
    EXPECT_EQ(cell(0, last), QStringLiteral("删除"));
    EXPECT_EQ(page->info_box()->title(), QStringLiteral("仪器信息"));
    EXPECT_EQ(resets.count() + removals.count(), 0) << "a language switch rebuilds no row";
}

TEST_F(Rows, aLoadKeepsTheRowsBeforeAFailingRecordAndSaysSo)
{
    plug_identified(1, 0);
    core::ReadResult result = load_of({sim::make_record({1.0}), sim::make_record({2.0})});
    result.records.insert(result.records.begin() + 1, protocol::Bytes(100, 0));
    page->_records_loaded(result);
    EXPECT_EQ(column(0), (QStringList{"1.0"}));
    EXPECT_EQ(dialogs.informations(), std::vector<QString>{"读取记录数据失败!"});
}

TEST_F(Rows, aLoadAfterTheInstrumentWasClearedShowsTheDataFailureOnlyWhenThereAreRecords)
{
    plug_identified(1, 0);
    core::ReadResult result = load_of({sim::make_record({1.0})});
    connection->removal();
    page->_records_loaded(core::ReadResult{result.unit_numbers, 0, {}, {}});
    EXPECT_TRUE(dialogs.asked.empty());
    page->set_language(records::Language::English);
    page->_records_loaded(result);
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(dialogs.informations(), std::vector<QString>{"Failed to Read Record Data！"});
}

TEST_F(Rows, aLoadInAModeWithoutLayoutSaysTheModeIsUnsupported)
{
    plug_identified(1, 0);
    core::ReadResult result = load_of({sim::make_record({1.0})});
    result.mode = 3;
    page->_records_loaded(result);
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(dialogs.informations(), std::vector<QString>{"不支持的测量模式！"});
}

TEST_F(Rows, aLargeLoadKeepsRecordOrderAndEndsScrolledToTheBottom)
{
    plug_identified(4, 0);
    std::vector<sim::SimRecord> records;
    std::vector<std::string> names;
    for (int k = 0; k < 300; ++k) {
        records.push_back(sim::make_record({double(k)}));
        names.push_back("R" + std::to_string(k));
    }
    names.resize(299); // fewer names than records: the last row has an empty name
    page->show();
    page->_records_loaded(load_of(records, names));
    QCoreApplication::processEvents();
    ASSERT_EQ(page->model()->rowCount(), 300);
    for (int r = 0; r < 300; ++r) {
        ASSERT_EQ(cell(r, 1), QString::number(r) + ".0");
        ASSERT_EQ(cell(r, last_column()), QStringLiteral("删除"));
    }
    EXPECT_EQ(cell(298, 0), QStringLiteral("R298"));
    EXPECT_EQ(cell(299, 0), QString());
    const QScrollBar* bar = page->table()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->maximum(), 0);
}
} // namespace
} // namespace vx::test
