// The records table with thousands of rows: no widget in any cell, delete buttons painted in
// every row and reachable by a screen reader, clicks after scrolling and the name editor.
#include "page_fixture.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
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
    QTableView& table() const { return *page->table(); }
    std::pair<int, int> rows_in_view() const
    {
        const int first = table().rowAt(0);
        const int last = table().rowAt(table().viewport()->height() - 1);
        return {first, last < 0 ? page->model()->rowCount() - 1 : last};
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
    // What a screen reader is told about a cell.
    QString spoken(int row, int column) const
    {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(page->table());
        if (!view || !view->tableInterface())
            return QStringLiteral("<not accessible>");
        QAccessibleInterface* cell = view->tableInterface()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
    }
};

TEST_F(ManyRows, noWidgetSitsInACellAndTheLoadEndsAtTheBottom)
{
    ASSERT_EQ(page->model()->rowCount(), ROWS);
    EXPECT_EQ(rows_in_view().second, ROWS - 1);
    for (const QWidget* child : table().viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(child->isVisible()) << child->metaObject()->className();
}

TEST_F(ManyRows, aScreenReaderReadsEachDeleteCellAsTheButtonInThePagesLanguage)
{
    const auto [first, last] = rows_in_view();
    EXPECT_EQ(spoken(last, last_column()), QStringLiteral("删除"));
    EXPECT_EQ(spoken(first, 0), QStringLiteral("R%1").arg(first));
    page->set_language(records::Language::English);
    EXPECT_EQ(spoken(last, last_column()), QStringLiteral("Delete"));
}

TEST_F(ManyRows, clickingAButtonAfterScrollingDeletesItsOwnRowAndTheRowsBelowMoveUp)
{
    table().verticalScrollBar()->setValue(700);
    QCoreApplication::processEvents();
    scroll_rows(-9);
    const int row = rows_in_view().first + 2;
    click_delete(row);

    ASSERT_EQ(page->model()->rowCount(), ROWS - 1);
    EXPECT_EQ(cell(row - 1, 0), QStringLiteral("R%1").arg(row - 1));
    EXPECT_EQ(cell(row, 0), QStringLiteral("R%1").arg(row + 1));

    // A row out of view when the language changed comes into view with its button retitled.
    page->set_language(records::Language::English);
    table().scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(0, last_column()), QStringLiteral("Delete"));
    click_delete(0);
    EXPECT_EQ(cell(0, 0), QStringLiteral("R1"));
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ManyRows, spaceOnTheCurrentDeleteCellDeletesThatRowAndEnterDoesNot)
{
    table().setFocus();
    table().setCurrentIndex(page->model()->index(5, last_column()));
    QTest::keyClick(&table(), Qt::Key_Return);
    EXPECT_EQ(page->model()->rowCount(), ROWS);
    QTest::keyClick(&table(), Qt::Key_Space);
    ASSERT_EQ(page->model()->rowCount(), ROWS - 1);
    EXPECT_EQ(cell(5, 0), QStringLiteral("R6"));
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

    // Typed and committed, the name lives in the record set and goes into the export.
    editor->setText(QStringLiteral("Window"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits after the key event
    EXPECT_EQ(page->model()->record_set().records.at(static_cast<std::size_t>(row)).name, "Window");
    EXPECT_EQ(page->model()->table_of(page->model()->record_set())->text(static_cast<std::size_t>(row), 0), "Window");
}

} // namespace
} // namespace vx::test
