// The records table with thousands of rows: only the delete buttons of rows in view are shown,
// each inside its own cell, and scrolling, clicking and editing work as with every button shown.
#include "page_fixture.h"

#include <QLineEdit>
#include <QScrollBar>

namespace vx::test {
namespace {

constexpr int ROWS = 2000;

class ManyRows : public PageTest {
protected:
    void SetUp() override
    {
        plug_identified(4, 0);
        core::ReadResult load{page->unit_numbers(), page->mode(), {}, {}};
        for (int k = 0; k < ROWS; ++k) {
            load.records.push_back(bytes_of(sim::make_record({double(k)})));
            load.names.push_back("R" + std::to_string(k));
        }
        page->show();
        QApplication::setActiveWindow(page.get()); // the name editor takes the keyboard focus
        page->_records_loaded(load);
        QCoreApplication::processEvents();
    }
    QTableWidget& table() const { return *page->table(); }
    int last_column() const { return table().columnCount() - 1; }
    QPushButton* button(int row) const { return qobject_cast<QPushButton*>(table().cellWidget(row, last_column())); }
    std::pair<int, int> rows_in_view() const
    {
        const int first = table().rowAt(0);
        const int last = table().rowAt(table().viewport()->height() - 1);
        return {first, last < 0 ? table().rowCount() - 1 : last};
    }
    // Every row's button: shown inside its cell when the row is in view, hidden otherwise.
    void expect_buttons_follow_the_view() const
    {
        const auto [first, last] = rows_in_view();
        ASSERT_GE(first, 0);
        for (int row = 0; row < table().rowCount(); ++row) {
            QPushButton* b = button(row);
            ASSERT_NE(b, nullptr) << "row " << row;
            if (row < first || row > last) {
                ASSERT_TRUE(b->isHidden()) << "row " << row << " is out of view";
                continue;
            }
            ASSERT_TRUE(b->isVisible()) << "row " << row << " is in view";
            const QRect cell = table().visualRect(table().model()->index(row, last_column()));
            ASSERT_TRUE(cell.contains(b->geometry().center())) << "row " << row;
            ASSERT_LE(b->height(), cell.height()) << "row " << row;
        }
    }
    // Wheel steps of three rows, each painted before the next.
    void scroll_rows(int rows)
    {
        QScrollBar* bar = table().verticalScrollBar();
        for (int done = 0; done < std::abs(rows); done += 3) {
            bar->setValue(bar->value() + (rows < 0 ? -3 : 3));
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(ManyRows, onlyTheButtonsOfRowsInViewAreShownEachInsideItsCellWhereverTheViewGoes)
{
    ASSERT_EQ(table().rowCount(), ROWS);
    EXPECT_EQ(rows_in_view().second, ROWS - 1); // the load ends at the bottom
    expect_buttons_follow_the_view();

    scroll_rows(-30);
    expect_buttons_follow_the_view();

    table().scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows_in_view().first, 0);
    expect_buttons_follow_the_view();

    table().verticalScrollBar()->setValue(ROWS / 2); // a drag of the scroll bar
    QCoreApplication::processEvents();
    expect_buttons_follow_the_view();

    page->resize(page->width(), page->height() + 200); // more rows come into view
    QCoreApplication::processEvents();
    expect_buttons_follow_the_view();
}

TEST_F(ManyRows, clickingAButtonAfterScrollingDeletesItsOwnRowAndTheRowsBelowMoveUpWithTheirButtons)
{
    table().verticalScrollBar()->setValue(700);
    QCoreApplication::processEvents();
    scroll_rows(-9);
    const int row = rows_in_view().first + 2;
    ASSERT_TRUE(button(row)->isVisible());
    button(row)->click();
    QCoreApplication::processEvents();

    ASSERT_EQ(table().rowCount(), ROWS - 1);
    EXPECT_EQ(cell(row - 1, 0), QStringLiteral("R%1").arg(row - 1));
    EXPECT_EQ(cell(row, 0), QStringLiteral("R%1").arg(row + 1));
    expect_buttons_follow_the_view();

    // A button that was out of view when the language changed comes into view retitled.
    page->set_language(records::Language::English);
    table().scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_EQ(button(0)->text(), QStringLiteral("Delete"));
    button(0)->click();
    EXPECT_EQ(cell(0, 0), QStringLiteral("R1"));
}

TEST_F(ManyRows, anOpenNameEditorStaysOverItsCellWhileTheTableScrolls)
{
    scroll_rows(-60);
    const int row = rows_in_view().first + 4;
    page->edit_name(row, 0);
    QCoreApplication::processEvents();
    auto* editor = table().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());

    ASSERT_TRUE(editor->hasFocus());

    scroll_rows(-3);
    const QRect cell = table().visualRect(table().model()->index(row, 0));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(cell.contains(editor->geometry().center()));
    expect_buttons_follow_the_view();

    // Scrolled out of view, the editor goes along with its row and covers no other row.
    scroll_rows(60);
    ASSERT_LT(row, rows_in_view().first);
    EXPECT_FALSE(editor->isVisible() && table().viewport()->rect().intersects(editor->geometry()));
    scroll_rows(-60);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(table().visualRect(table().model()->index(row, 0)).contains(editor->geometry().center()));
}

} // namespace
} // namespace vx::test
