/*
 * Drives a spectrum dialog against a simulated meter and checks what its table, curve list and
 * message boxes show. The fixture's use() must run first, since it creates the meter and the
 * connection that open_dialog() builds on; read_all() then runs a read to its end in the event
 * loop. In the table, row 0 is the header row with the all-curves switch, and row n shows curve n
 * - 1. Scripted answers stand in for the user and record what was asked, so an empty list proves
 * that the dialog stayed silent. The last test uses the table model without a dialog.
 */
#include "ui/chart_geometry.h"
#include "ui/spectrum_chart.h"
#include "ui/spectrum_model.h"
#include "ui/spectrum_table_view.h"
#include "records/read.h"
#include "records/record_tables.h"
#include "records/value_text.h"

#include "spectrum_fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>

using namespace vx;
using namespace vx::test;
using ui::SpectrumDialog;

namespace {
// The length must equal the meter grid, because add_curve() throws on a curve of another length.
std::vector<double> flat(double value)
{
    return std::vector<double>(static_cast<std::size_t>(records::METER_GRID.points), value);
}
} // namespace

TEST_F(SpectrumDialogTest, StartsAtTheHeaderRowWithTheColumnsOfItsFamilyAndLanguage)
{
    use(1, {});
    struct Case {
        int family;
        bool chinese;
        int columns;
        QStringList first, last;
    };
    // 34 columns are the number, 31 wavelengths, the curve switch and the operation button. Family
    // 4 has a name column after the number, which makes 35 and moves 400nm to column 2.
    const Case cases[] = {
        {1, false, 34, {"NO", "400nm"}, {"700nm", "Curve", "Operation"}},
        {5, true, 34, {"序号", "400nm"}, {"700nm", "曲线", "操作"}},
        {4, false, 35, {"NO", "Test Name", "400nm"}, {"700nm", "Curve", "Operation"}},
        {4, true, 35, {"序号", "名称", "400nm"}, {"700nm", "曲线", "操作"}},
    };
    for (const Case& c : cases) {
        auto dialog = open_dialog(c.family, 0, c.chinese);
        SCOPED_TRACE(c.family);
        EXPECT_EQ(dialog->windowTitle(), c.chinese ? "光谱数据" : "Spectral Data");
        EXPECT_EQ(dialog->read_btn()->text(), c.chinese ? "读取测量记录" : "Read Records");
        EXPECT_EQ(dialog->clear_btn()->text(), c.chinese ? "清除数据" : "Clear Data");
        EXPECT_EQ(dialog->export_btn()->text(), c.chinese ? "导出Excel" : "Export Excel");
        ASSERT_EQ(dialog->model()->columnCount(), c.columns);
        EXPECT_EQ(dialog->model()->rowCount(), 1);
        for (int i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(cell(*dialog, 0, i), c.first[i]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cell(*dialog, 0, c.columns - 3 + i), c.last[i]);
        EXPECT_TRUE(ticked(*dialog, 0)) << "the all-curves switch starts on";
        EXPECT_TRUE((dialog->chart()->language() == records::Language::Chinese) == c.chinese);
        EXPECT_GE(dialog->height(), 500);
    }
}

TEST_F(SpectrumDialogTest, TakesTheSpectrumSlotsByTheModeTheReadReturns)
{
    struct Case {
        int family, meter_mode, opening_mode, start;
    };
    // start is the slot that holds the 400nm value. Only families 1 and 4 have two layouts: mode 1
    // starts at slot 0 and mode 0 at slot 15. The others start at 15 whatever the meter reports.
    const Case cases[] = {
        {1, 1, 1, 0},  {1, 1, 0, 0}, // the mode of the read wins over the one given at opening
        {4, 1, 0, 0},  {1, 0, 1, 15}, {4, 0, 1, 15}, {2, 1, 0, 15}, {3, 0, 0, 15}, {5, 1, 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " meter mode " << c.meter_mode);
        // The second record is the first one raised by 100, so mixed-up curves would show at once.
        use(c.family, {slot_numbered_record(), slot_numbered_record(100)}, c.meter_mode);
        auto dialog = open_dialog(c.family, c.opening_mode);
        read_all(*dialog);
        // Families other than 1 and 4 end in mode 0 even when both the meter and the opening said
        // 1, as in the case {5, 1, 1, 15}.
        const int expected_mode = (c.family == 1 || c.family == 4) ? c.meter_mode : 0;
        EXPECT_EQ(dialog->mode(), expected_mode);
        ASSERT_EQ(dialog->curves().size(), 2u);
        const int first_value_column = c.family == 4 ? 2 : 1;
        for (int j : {0, 17, 30}) {
            // Each slot k holds k + 0.25, so the value names its slot: start 15 and j 17 give
            // 32.25.
            const double expected = c.start + j + 0.25;
            EXPECT_DOUBLE_EQ(dialog->curves()[0].values[j], expected) << "j " << j;
            EXPECT_DOUBLE_EQ(dialog->curves()[1].values[j], expected + 100) << "j " << j;
            // The decimals follow unit index 15 + j even where the values start at slot 0. For j
            // 17 that is index 32 with 3 decimals, so 32.25 reads "32.250".
            EXPECT_EQ(cell(*dialog, 1, first_value_column + j), QString::fromStdString(records::value_text(expected, spectral_decimals(j))));
        }
        EXPECT_TRUE(answers.asked.empty());
    }
}

TEST_F(SpectrumDialogTest, ShowsASentinelInASpectralSlotAsZeroWithTheUnitsDecimals)
{
    sim::SimRecord record = slot_numbered_record();
    // The three markers sit at j 0, 1 and 29, where the units have 1, 2 and 3 decimals, so each
    // width of zero is covered.
    record.slot(15, protocol::NO_DATA).slot(16, protocol::NO_FLASH).slot(44, protocol::HAS_FLASH);
    use(5, {record});
    auto dialog = open_dialog(5);
    read_all(*dialog);
    ASSERT_EQ(dialog->curves().size(), 1u);
    EXPECT_EQ(cell(*dialog, 1, 1), "0.0");    // unit index 15: 1 decimal
    EXPECT_EQ(cell(*dialog, 1, 2), "0.00");   // unit index 16: 2 decimals
    EXPECT_EQ(cell(*dialog, 1, 30), "0.000"); // unit index 44: 3 decimals
    // An untouched neighbour: column 3 is slot 17, whose unit has 3 decimals.
    EXPECT_EQ(cell(*dialog, 1, 3), "17.250");
    EXPECT_EQ(dialog->curves()[0].values[0], 0.0);
    EXPECT_EQ(dialog->curves()[0].values[1], 0.0);
    EXPECT_EQ(dialog->curves()[0].values[29], 0.0);
    EXPECT_EQ(cell(*dialog, 1, 31), "45.2"); // unit index 45: 1 decimal
}

TEST_F(SpectrumDialogTest, KeepsRowNumbersAndShiftsColoursWhenTheSecondOfThreeCurvesIsDeleted)
{
    // Offsets of 10 keep the curves apart, so a pixel on C cannot belong to A or B.
    use(4, {slot_numbered_record(0, "A"), slot_numbered_record(10, "B"), slot_numbered_record(20, "C")});
    auto dialog = open_dialog(4);
    read_all(*dialog);
    dialog->show();
    ASSERT_EQ(dialog->model()->rowCount(), 4);
    EXPECT_EQ(cell(*dialog, 2, 1), "B");

    click_cell(*dialog, 2, dialog->model()->operation_column()); // the painted button
    ASSERT_EQ(dialog->model()->rowCount(), 3);
    // The numbers are given when rows are added and are not recounted after a delete, so 1 is
    // followed by 3.
    EXPECT_EQ(cell(*dialog, 1, 0), "1");
    EXPECT_EQ(cell(*dialog, 2, 0), "3");
    EXPECT_EQ(cell(*dialog, 2, 1), "C");
    ASSERT_EQ(dialog->curves().size(), 2u);
    EXPECT_EQ(dialog->curves()[1].name, "C");

    // Drawn at position 1 now: the colour (1, 100, 200).
    EXPECT_EQ(&dialog->chart()->curves(), &dialog->curves()) << "the chart draws the model's own list";
    // A separate chart of fixed size makes the pixel position computable, whatever size the dialog
    // has on screen.
    ui::SpectrumChart probe;
    probe.set_curves(dialog->curves());
    probe.resize(600, 600);
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground leaves the white fill in place behind the plot.
    probe.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The middle point, j 15, comes from slot 30. With the offset of C that is 30.25 + 20 = 50.25.
    // The scale maximum must come from the same curves the probe draws, or the point would be off
    // the line.
    const QPointF top_of_c = ui::chart::point_of(ui::chart::plot_rect(600, 600), 15, 15 + 20 + 15.25,
                                                 ui::chart::scale_maximum(dialog->curves()));
    EXPECT_EQ(image.pixelColor(top_of_c.toPoint()), ui::chart::curve_colour(1));
    EXPECT_TRUE(answers.asked.empty()) << "deleting asks nothing";
}

TEST_F(SpectrumDialogTest, AllCurvesCheckboxSwitchesEveryCurveAndAReadTicksItAgain)
{
    use(2, {slot_numbered_record(), slot_numbered_record(1), slot_numbered_record(2)});
    auto dialog = open_dialog(2);
    read_all(*dialog);
    dialog->show();
    const int curve_column = dialog->model()->curve_column();

    // The switch in the header row sets every curve at once, in the cells and in the visible flags
    // alike.
    click_cell(*dialog, 0, curve_column);
    EXPECT_FALSE(ticked(*dialog, 0));
    for (int row = 1; row <= 3; ++row)
        EXPECT_FALSE(ticked(*dialog, row));
    for (const auto& curve : dialog->curves())
        EXPECT_FALSE(curve.visible);

    // Table row 2 is curve 1, so only the middle curve comes back.
    click_cell(*dialog, 2, curve_column);
    EXPECT_FALSE(dialog->curves()[0].visible);
    EXPECT_TRUE(dialog->curves()[1].visible);
    EXPECT_FALSE(dialog->curves()[2].visible);
    EXPECT_TRUE(ticked(*dialog, 2));
    EXPECT_FALSE(ticked(*dialog, 0)) << "not updated by a row's switch";

    read_all(*dialog); // the rows are offered for saving first: no answer drops them
    EXPECT_TRUE(ticked(*dialog, 0));
    // Still three curves, not six: a read replaces the rows and does not append to them.
    ASSERT_EQ(dialog->curves().size(), 3u);
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(ticked(*dialog, row) && dialog->curves()[row - 1].visible);
}

// Zero records count as a finished read, not as a failure: no message appears and the read button
// is enabled again.
TEST_F(SpectrumDialogTest, AnInstrumentWithoutRecordsLeavesTheHeaderRowAloneSilently)
{
    use(1, {});
    auto dialog = open_dialog(1);
    read_all(*dialog);
    EXPECT_EQ(dialog->model()->rowCount(), 1);
    EXPECT_TRUE(dialog->curves().empty());
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_TRUE(dialog->read_btn()->isEnabled());
}

TEST_F(SpectrumDialogTest, AFailedConversionKeepsTheCurvesBeforeIt)
{
    use(5, {slot_numbered_record()});
    auto dialog = open_dialog(5);

    // A spectral unit number beyond the catalogue fails at the first record: no curve.
    protocol::UnitNumbers units = test_unit_numbers();
    // Index 20 is the spectral point j 5, and the test catalogue ends at number 59.
    units[20] = 60;
    meter->set_unit_numbers(units);
    read_all(*dialog);
    EXPECT_TRUE(dialog->curves().empty());
    EXPECT_EQ(dialog->model()->rowCount(), 1);
    EXPECT_EQ(answers.informations(), std::vector<QString>{"Failed to Read Record Data！"});

    // A broken second record: the first curve stays.
    core::ReadResult result;
    result.unit_numbers = test_unit_numbers();
    const auto good = slot_numbered_record().bytes;
    // The second record is one byte short. The intact third one shows that conversion stops at the
    // first failure and does not skip over it.
    result.records = {{good.begin(), good.end()}, {good.begin(), good.end() - 1}, {good.begin(), good.end()}};
    // Hands the result straight to the handler, since the broken length is made here and not by
    // the simulated meter.
    dialog->_records_loaded(result);
    EXPECT_EQ(dialog->curves().size(), 1u);
    EXPECT_EQ(dialog->model()->rowCount(), 2);
    // The recorded messages add up over the test, so the second failure brings the count to two.
    EXPECT_EQ(answers.informations().size(), 2u);
}

TEST_F(SpectrumDialogTest, AReadInAModeWithoutLayoutSaysSoAsThePageAndTheCommandLineDo)
{
    // Identified in mode 0, then switched on the meter to a mode the family has no layout for.
    for (const bool chinese : {true, false}) {
        use(1, {slot_numbered_record()});
        auto dialog = open_dialog(1, 0, chinese);
        // The mode must change after the dialog has opened, so that only the read itself can
        // notice it.
        meter->set_mode(2);
        read_all(*dialog);
        EXPECT_TRUE(dialog->curves().empty());
        const records::Language language = chinese ? records::Language::Chinese : records::Language::English;
        // Carries mode 0, the same outdated mode the dialog was opened with, so both paths start
        // from the same knowledge.
        const records::Identification instrument{meter->identity(), records::find_family(1), test_unit_numbers(), 0};
        std::optional<records::TextId> command_line;
        // Makes the same read without the dialog and turns its exception into a text id. If
        // nothing is thrown, command_line stays empty and the assertion below fails.
        try {
            records::read_record_set(connection->device(), instrument, {});
        } catch (...) {
            command_line = records::read_failure_text(std::current_exception());
        }
        ASSERT_EQ(command_line, &records::Texts::unsupported_mode);
        EXPECT_EQ(answers.informations(),
                  std::vector<QString>{QString::fromStdString(std::string(records::text(*command_line, language)))});
        // The recorder lives as long as the test, so the message of the Chinese round would
        // otherwise be counted in the English one.
        answers.asked.clear();
    }
}

TEST_F(SpectrumDialogTest, AFailedStageShowsItsMessageAndKeepsUnitsAndMode)
{
    use(1, {slot_numbered_record()}, 1);
    auto dialog = open_dialog(1, 0, true);
    // Gives the read a row to drop. The list is cleared before the meter is asked for anything, so
    // the row goes although the read then fails.
    dialog->add_curve(flat(1.0));
    meter->set_mode(1);
    // Breaks only the answer to the record count, so the stage that fails, and with it the
    // expected message, is fixed.
    meter->inject(sim::Fault::bad_crc().on(sim::RequestKind::Count));
    read_all(*dialog);
    EXPECT_EQ(answers.informations(), std::vector<QString>{"读取记录数量失败!"});
    EXPECT_EQ(answers.asked.back().title, "提示");
    EXPECT_EQ(dialog->model()->rowCount(), 1) << "prepare_import dropped the row";
    // The meter is in mode 1, but a failed read must not take over its mode: the 0 from the
    // opening stays.
    EXPECT_EQ(dialog->mode(), 0);
    EXPECT_TRUE(dialog->read_btn()->isEnabled() && dialog->clear_btn()->isEnabled()
                && dialog->export_btn()->isEnabled());
}

TEST_F(SpectrumDialogTest, ACancelledReadEndsSilentlyAtTheHeaderRow)
{
    // 200 records with a delay of 1 ms per report keep the read running long enough to be
    // cancelled.
    std::vector<sim::SimRecord> records(200, slot_numbered_record());
    use(5, records);
    meter->set_report_delay(std::chrono::microseconds{1000});
    auto dialog = open_dialog(5);
    dialog->read_records();
    // read_records() returns while the work goes on, so reading() is already true here and the
    // button is locked against a second start.
    ASSERT_TRUE(dialog->reading());
    EXPECT_FALSE(dialog->read_btn()->isEnabled());
    // A maximum above 0 means that the progress has a real range, so the click lands in the middle
    // of a running read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->read_progress() && dialog->read_progress()->maximum() > 0; }, 10000));
    QTest::mouseClick(dialog->read_progress()->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->reading(); }, 20000));
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(dialog->model()->rowCount(), 1);
    EXPECT_TRUE(dialog->read_btn()->isEnabled());
}

TEST_F(SpectrumDialogTest, ReadsNothingWhenTheInstrumentIsNotReady)
{
    use(5, {slot_numbered_record()});
    auto dialog = open_dialog(5);
    dialog->add_curve(flat(1.0));
    connection->removal();
    // The readiness check comes before the list is cleared: nothing is asked and the added row
    // survives.
    dialog->read_records();
    EXPECT_FALSE(dialog->reading());
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(dialog->model()->rowCount(), 2);
}

TEST_F(SpectrumDialogTest, ClearingAsksOnlyWhenThereAreRowsAndNoKeepsThem)
{
    use(3, {});
    auto dialog = open_dialog(3, 0, true);
    dialog->clear_data();
    EXPECT_TRUE(answers.asked.empty());

    dialog->add_curve(flat(1.0));
    dialog->clear_data(); // closed without an answer: No
    EXPECT_EQ(dialog->model()->rowCount(), 2);
    EXPECT_EQ(answers.questions(), std::vector<QString>{"清除数据将会清除所有的记录，是否确认清除?"});

    // One scripted Yes, used up by the next question.
    answers.answers = {true};
    dialog->clear_data();
    EXPECT_EQ(dialog->model()->rowCount(), 1);
    EXPECT_TRUE(dialog->curves().empty());
    EXPECT_TRUE(ticked(*dialog, 0));
}

TEST_F(SpectrumDialogTest, OpensOnlyANameCellOfFamilyFourForEditing)
{
    // The family 1 case also runs on this meter, because open_dialog() takes the family from its
    // argument.
    use(4, {});
    struct Case {
        int family, row, column;
        bool opens;
    };
    // Column 1 holds the name only in family 4; in family 1 it is the 400nm value. Row 0 is the
    // header, column 0 the number and column 2 the first value, none of which may open.
    const Case cases[] = {{4, 1, 1, true}, {4, 0, 1, false}, {4, 1, 0, false}, {4, 1, 2, false}, {1, 1, 1, false}};
    for (const Case& c : cases) {
        auto dialog = open_dialog(c.family);
        dialog->show();
        dialog->add_curve(flat(1.0), "old");
        dialog->edit_name(c.row, c.column);
        // An open editor shows up as a line edit inside the table. A new dialog per case keeps an
        // editor from an earlier case out of the search.
        const auto editors = dialog->table()->findChildren<QLineEdit*>();
        EXPECT_EQ(!editors.empty(), c.opens) << c.family << " " << c.row << "," << c.column;
    }
}

TEST_F(SpectrumDialogTest, RejectsACurveWhoseUnitIsUnknownWithoutAddingARow)
{
    use(5, {});
    // Built by hand because open_dialog() passes the full catalogue of 60 units. With 40, the
    // spectral unit numbers 40 to 45 find no unit.
    auto dialog = std::make_unique<SpectrumDialog>(*connection, *connection->meter(), config::UnitCatalogue(40),
                                                   records::Language::English);
    EXPECT_THROW(dialog->add_curve(flat(1.0)), records::SpectrumUnitError);
    // One value short of the 31 grid points. Both refusals must come before a row is added, as the
    // counts below check.
    EXPECT_THROW(dialog->add_curve(std::vector<double>(30, 1.0)), std::invalid_argument);
    EXPECT_EQ(dialog->model()->rowCount(), 1);
    EXPECT_TRUE(dialog->curves().empty());
}


TEST(SpectrumModel, ValuesReadInTheirShortestFormWhileAUnitOfNewUnitNumbersIsUnknown)
{
    ui::SpectrumModel model(*records::find_family(5), test_units(), records::Language::English);
    model.set_unit_numbers(test_unit_numbers());
    // The curve goes in while all units are known; append() would refuse it after the change
    // below.
    model.append({ui::SpectrumCurve{flat(1.25), true, {}}});
    const QModelIndex first = model.index(1, model.first_value_column());
    EXPECT_EQ(first.data().toString(), "1.2"); // unit index 15: one decimal, ties to even

    protocol::UnitNumbers unknown = test_unit_numbers();
    unknown[20] = 60;
    // Unlike append(), taking new unit numbers does not throw when one is unknown. Rows already
    // shown stay and only their texts change.
    model.set_unit_numbers(unknown);
    EXPECT_EQ(first.data().toString(), "1.2") << "a point whose unit is known keeps its decimals";
    // Index 20 is 15 + 5. With its unit known, 3 decimals would give "1.250"; without it, the
    // value reads in its shortest form.
    EXPECT_EQ(model.index(1, model.first_value_column() + 5).data().toString(), "1.25");
    EXPECT_THROW(model.append({ui::SpectrumCurve{flat(2.0), true, {}}}), records::SpectrumUnitError);
    EXPECT_EQ(model.rowCount(), 2);
}
