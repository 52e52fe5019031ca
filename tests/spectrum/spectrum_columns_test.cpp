/*
 * Checks how the spectrum table shares out its width and what the user can still see and reach
 * when the window is narrow. The width rule is tested alone with plain numbers, then through a
 * real dialog holding three curves. In a wide window every column fits; in a narrow one the outer
 * columns move into views of their own at both edges while the wavelengths scroll between them.
 * The last test reads the table through Qt's accessibility interface, as a screen reader does.
 */
#include "ui/spectrum_table_view.h"

#include "spectrum_fixture.h"

#include <QAccessible>
#include <QScrollBar>

using namespace vx;
using namespace vx::test;

namespace {
TEST(SpreadWidths, ShareTheRoomEquallyUnlessThatCutsAColumnThenSpreadOnlyTheSharedOnes)
{
    struct Case {
        const char* what;
        std::vector<int> needed;
        int available;
        std::vector<int> widths;
    };
    // Columns 1 and 2 are the shared ones.
    const Case cases[] = {
        {"equal parts fit every text", {10, 10, 10, 10}, 100, {25, 25, 25, 25}},
        {"left-over pixels go to the first columns", {10, 10, 10, 10}, 102, {26, 26, 25, 25}},
        {"a wide outer column keeps its room, the shared ones split the rest", {60, 10, 10, 10}, 100, {60, 15, 15, 10}},
        {"too narrow: every shared column as wide as the widest of them", {60, 10, 20, 10}, 50, {60, 20, 20, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::spread_widths(c.needed, 1, 2, c.available), c.widths) << c.what;
}

class SpectrumColumnsTest : public SpectrumDialogTest {
protected:
    // Family 4 with names and values as a meter gives them: up to six characters with a sign.
    std::unique_ptr<ui::SpectrumDialog> filled_dialog(int width)
    {
        use(4, {});
        auto dialog = open_dialog(4, 0, true);
        dialog->resize(width, 700);
        dialog->add_curve(flat(0.5), QStringLiteral("Desk lamp"));
        dialog->add_curve(flat(-1.25), QStringLiteral("窗边"));
        dialog->add_curve(flat(99.75), QString());
        dialog->show();
        // Column widths depend on the laid-out window, so the tests must not measure before it is
        // shown.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // No cell of the table is cut: each column is at least as wide as its widest cell needs.
    static void expect_nothing_cut(const ui::SpectrumDialog& dialog)
    {
        const ui::SpectrumTableView& table = *dialog.table();
        QStyleOptionViewItem option;
        option.initFrom(&table);
        // initFrom() fills in the font metrics but not the separate font member of a view item, so
        // the font is set by hand for the size hint to match the table.
        option.font = table.font();
        for (int column = 0; column < dialog.model()->columnCount(); ++column)
            for (int row = 0; row < dialog.model()->rowCount(); ++row) {
                // The needed width comes from the table's own delegate, for every row including
                // the heading row 0.
                const int needs = table.itemDelegate()->sizeHint(option, dialog.model()->index(row, column)).width();
                EXPECT_LE(needs, table.columnWidth(column)) << "row " << row << " column " << column;
            }
    }

    // One value for each grid point, so all wavelength columns of a row hold the same text and
    // need similar room.
    static std::vector<double> flat(double value) { return std::vector<double>(static_cast<std::size_t>(records::METER_GRID.points), value); }
};

TEST_F(SpectrumColumnsTest, AWideWindowShowsEveryColumnWholeWithoutScrollingSideways)
{
    auto dialog = filled_dialog(1920);
    const ui::SpectrumTableView& table = *dialog->table();
    // A maximum of 0 means there is nowhere to scroll to, and without scrolling the edge columns
    // need no views of their own.
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(table.frozen());
    int sum = 0;
    for (int column = 0; column < dialog->model()->columnCount(); ++column)
        sum += table.columnWidth(column);
    EXPECT_LE(sum, table.viewport()->width());
    expect_nothing_cut(*dialog);
}

TEST_F(SpectrumColumnsTest, ANarrowWindowKeepsNumberNameCurveAndDeleteInViewWhileTheSpectrumScrolls)
{
    auto dialog = filled_dialog(900);
    ui::SpectrumTableView& table = *dialog->table();
    QScrollBar& sideways = *table.horizontalScrollBar();
    // Both conditions are asserted, not just expected, because the steps below use the edge views
    // and would prove nothing in a table that does not scroll.
    ASSERT_GT(sideways.maximum(), 0);
    ASSERT_TRUE(table.frozen());
    expect_nothing_cut(*dialog);

    const int columns = dialog->model()->columnCount();
    // Start, middle and end are tried, since an edge view that moved along with the spectrum could
    // still look right at one of them.
    for (const int scrolled : {0, sideways.maximum() / 2, sideways.maximum()}) {
        sideways.setValue(scrolled);
        SCOPED_TRACE(scrolled);
        // The edge columns sit at the table's edges, whole, in views that do not scroll.
        for (int column : {0, 1})
            EXPECT_EQ(table.view_showing(column), table.leading_view());
        for (int column : {columns - 2, columns - 1})
            EXPECT_EQ(table.view_showing(column), table.trailing_view());
        EXPECT_EQ(table.leading_view()->geometry().left(), table.viewport()->geometry().left());
        EXPECT_EQ(table.trailing_view()->geometry().right(), table.viewport()->geometry().right());
        // Each edge view is exactly as wide as its two columns, so it neither cuts them nor covers
        // more of the spectrum than it must.
        EXPECT_EQ(table.leading_view()->width(), table.columnWidth(0) + table.columnWidth(1));
        EXPECT_EQ(table.trailing_view()->width(), table.columnWidth(columns - 2) + table.columnWidth(columns - 1));
    }
    // Scrolled to the end, the last wavelength meets the curve column.
    EXPECT_EQ(table.columnViewportPosition(columns - 3) + table.columnWidth(columns - 3),
              table.viewport()->width() - table.trailing_view()->width());

    // The edge views act on the same rows: switching a curve off and deleting a row there.
    click_cell(*dialog, 3, columns - 2);
    EXPECT_FALSE(dialog->curves()[2].visible);
    click_cell(*dialog, 1, columns - 1);
    ASSERT_EQ(dialog->curves().size(), 2u);
    // With the first curve gone, the second one has moved up into row 1.
    EXPECT_EQ(cell(*dialog, 1, 1), "窗边");
}

TEST_F(SpectrumColumnsTest, AScreenReaderReadsTheCurveSwitchAsCheckedOrNotAndTheDeleteCellAsItsButton)
{
    auto dialog = filled_dialog(1920);
    // Row 2 is the second curve. Switching it off gives the cases below one unchecked switch to
    // tell from the checked ones.
    dialog->model()->setData(dialog->model()->index(2, dialog->model()->curve_column()), Qt::Unchecked,
                             Qt::CheckStateRole);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(dialog->table());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), QString::fromUtf8("光谱数据"));
    const int columns = dialog->model()->columnCount();
    struct Case {
        int row, column;
        QString name;
        bool checkable, checked;
    };
    // The heading in row 0 is a switch too and still reads as checked with one curve off. Curve
    // switches in the other rows have no name, only a state, while the delete cell has a name and
    // cannot be checked.
    const Case cases[] = {
        {0, columns - 2, "曲线", true, true},  {1, columns - 2, "", true, true},
        {2, columns - 2, "", true, false},     {1, columns - 1, "删除", false, false},
        {2, 1, "窗边", false, false},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* item = table->tableInterface()->cellAt(c.row, c.column);
        ASSERT_NE(item, nullptr) << c.row << "," << c.column;
        EXPECT_EQ(item->text(QAccessible::Name), c.name) << c.row << "," << c.column;
        // The state flags are one-bit fields; bool() turns them into the type of the expected
        // values.
        EXPECT_EQ(bool(item->state().checkable), c.checkable) << c.row << "," << c.column;
        EXPECT_EQ(bool(item->state().checked), c.checked) << c.row << "," << c.column;
    }
}
} // namespace
