// How the records table paints, in the program's style sheet: it must look exactly as the
// toolkit's own table does, while a wheel step repaints only the rows that come into view and a
// delete button is drawn once per look, not once per row.
#include "support/qt_app.h"
#include "ui/button_delegate.h"
#include "ui/opaque_table_view.h"
#include "ui/style_sheet.h"

#include <QEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {
namespace {

constexpr int COLUMNS = 4; // name, two values, delete button

// Rows as the records table shows them: a name on the left, centred numbers, a delete button.
std::unique_ptr<QStandardItemModel> table_rows(int rows, const QString& button_text = QStringLiteral("删除"))
{
    auto model = std::make_unique<QStandardItemModel>(rows, COLUMNS);
    for (int r = 0; r < rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QStringLiteral("Record %1").arg(r)));
        for (int c = 1; c < COLUMNS - 1; ++c) {
            auto* item = new QStandardItem(QString::number(r * 12.5 + c, 'f', 2));
            item->setTextAlignment(Qt::AlignCenter);
            model->setItem(r, c, item);
        }
        auto* button = new QStandardItem(button_text);
        button->setData(true, ui::BUTTON_ROLE);
        model->setItem(r, COLUMNS - 1, button);
    }
    return model;
}

// Counts the height the viewport is asked to paint.
class PaintedHeight : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            largest = std::max(largest, static_cast<QPaintEvent*>(event)->region().boundingRect().height());
        return false;
    }
    int largest = 0;
};

class TablePainting : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setStyleSheet(ui::original_style(std::filesystem::path(VX_SOURCE_DIR) / "resources"));
        window.resize(700, 420);
    }
    // A view placed in the window like the page's table, with `model`.
    template <class View>
    View* add_view(QAbstractItemModel* model, QRect where)
    {
        auto* view = new View(&window);
        view->setModel(model);
        view->setGeometry(where);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        return view;
    }
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    static void settle()
    {
        for (int k = 0; k < 5; ++k)
            QCoreApplication::processEvents();
    }
    // What is on the screen now, not a fresh rendering: the pixels a copied scroll leaves.
    QImage on_screen(const QWidget* part) const
    {
        const QPoint at = part->mapTo(&window, QPoint(0, 0));
        return window.screen()->grabWindow(window.winId(), at.x(), at.y(), part->width(), part->height()).toImage();
    }

    QApplication& app = qt_app(); // before any widget
    QWidget window;
};

TEST_F(TablePainting, aWheelStepRepaintsOnlyTheRowsComingIntoViewAndLeavesWhatAFullRepaintShows)
{
    const auto model = table_rows(400);
    auto* view = add_view<ui::OpaqueTableView>(model.get(), {0, 0, 700, 420});
    view->setItemDelegate(new ui::ButtonDelegate(view));
    view->selectRow(5);
    show();
    PaintedHeight painted;
    view->viewport()->installEventFilter(&painted);
    for (int step = 0; step < 4; ++step) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 3);
        settle();
    }
    EXPECT_GT(painted.largest, 0);
    EXPECT_LT(painted.largest, view->viewport()->height() / 2) << "scrolled by repainting everything";
    const QImage scrolled = on_screen(view->viewport());
    view->viewport()->update();
    settle();
    EXPECT_EQ(scrolled, on_screen(view->viewport()));
}

// The toolkit's table beside ours, same rows, size and selection: not one pixel may differ,
// neither in the cells (texts laid out once, buttons from the cache) nor below the last row.
TEST_F(TablePainting, looksExactlyAsTheToolkitsOwnTable)
{
    struct Case {
        const char* what;
        int rows;
        int width;
        int selected;
    };
    const Case cases[] = {
        {"rows end above the bottom", 3, 340, 1},
        {"more rows than fit", 60, 340, 2},
        {"texts too wide are elided", 8, 170, 0},
    };
    for (const Case& c : cases) {
        const auto model = table_rows(c.rows);
        for (int r = 0; r < c.rows; r += 3) // a text wider than its cell on some rows
            model->item(r, 1)->setText(QStringLiteral("1234567890.123456789"));
        auto* ours = add_view<ui::OpaqueTableView>(model.get(), {0, 0, c.width, 400});
        ours->setItemDelegate(new ui::ButtonDelegate(ours));
        auto* toolkits = add_view<QTableView>(model.get(), {350, 0, c.width, 400});
        // The toolkit's delegate has no buttons: compare the text columns alone.
        ours->setColumnHidden(COLUMNS - 1, true);
        toolkits->setColumnHidden(COLUMNS - 1, true);
        for (QTableView* view : {static_cast<QTableView*>(ours), toolkits}) {
            view->selectRow(c.selected);
            view->show();
        }
        show();
        EXPECT_EQ(on_screen(ours), on_screen(toolkits)) << c.what;
        delete ours;
        delete toolkits;
    }
}

TEST_F(TablePainting, aDeleteButtonDrawnFromTheCacheFollowsItsTextStateAndSize)
{
    const auto model = table_rows(6);
    auto* warm = add_view<ui::OpaqueTableView>(model.get(), {0, 0, 340, 400});
    warm->setItemDelegate(new ui::ButtonDelegate(warm));
    show();
    const QImage chinese = on_screen(warm);
    // Language, selection and width change; a delegate that never drew anything is the reference.
    for (int r = 0; r < 6; ++r)
        model->item(r, COLUMNS - 1)->setText(QStringLiteral("Delete"));
    warm->selectRow(2);
    warm->setColumnWidth(COLUMNS - 1, 140);
    settle();
    auto* fresh = add_view<ui::OpaqueTableView>(model.get(), {350, 0, 340, 400});
    fresh->setItemDelegate(new ui::ButtonDelegate(fresh));
    fresh->selectRow(2);
    fresh->setColumnWidth(COLUMNS - 1, 140);
    fresh->show();
    settle();
    EXPECT_NE(on_screen(warm), chinese);
    EXPECT_EQ(on_screen(warm), on_screen(fresh));
}

} // namespace
} // namespace vx::test
