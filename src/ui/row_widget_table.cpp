#include "ui/row_widget_table.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QScopedValueRollback>

#include <algorithm>

namespace vx::ui {
namespace {
bool holds_focus(const QWidget& widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &widget || widget.isAncestorOf(focus));
}

// The first and last of the rows or columns that `at` finds along an extent, -1 when none.
template <class At>
std::pair<int, int> span_in_view(At at, int extent, int count)
{
    if (count == 0 || extent <= 0)
        return {-1, -1};
    const int first = at(0);
    if (first < 0)
        return {-1, -1};
    const int last = at(extent - 1);
    return {first, last < 0 ? count - 1 : last};
}

// What the table's own scrolling does to a header: per item, the first section in view starts
// at the edge, except at the end, where the last section ends at the far edge.
void follow_scroll_bar(QHeaderView& header, const QScrollBar& bar, QAbstractItemView::ScrollMode mode)
{
    if (mode == QAbstractItemView::ScrollPerPixel)
        header.setOffset(bar.value());
    else if (bar.maximum() > 0 && bar.value() == bar.maximum())
        header.setOffsetToLastSection();
    else
        header.setOffsetToSectionPosition(bar.value());
}
} // namespace

RowWidgetTable::RowWidgetTable(QWidget* parent) : QTableWidget(parent) {}

bool RowWidgetTable::eventFilter(QObject* watched, QEvent* event)
{
    // The view watches its cell widgets, and setting one shows it at once. Outside our own placing
    // such a widget goes back into hiding; the layout that setting it schedules shows it again
    // when its cell is in view.
    if (!_placing && (event->type() == QEvent::ShowToParent || event->type() == QEvent::Polish)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != viewport() && widget->parentWidget() == viewport()) {
            // Polishing under a style sheet matches the whole sheet against the widget: it waits
            // until the widget is first shown in view.
            if (event->type() == QEvent::Polish)
                return true;
            widget->hide();
            scheduleDelayedItemsLayout();
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void RowWidgetTable::updateEditorGeometries()
{
    // A layout still pending lays out the headers first and comes back here by itself.
    executeDelayedItemsLayout();
    place_widgets_in_view();
}

void RowWidgetTable::scrollContentsBy(int, int)
{
    // The toolkit moves every child of the viewport on a scroll, hidden or not, each with its own
    // move event: with thousands of row widgets that is most of a wheel step. Here the headers
    // follow the scroll bars, the widgets on screen (an open name editor among them) move with
    // the picture, and the cells that came into view get their widgets.
    QHeaderView* across = horizontalHeader();
    QHeaderView* down = verticalHeader();
    QPoint moved(across->offset(), down->offset());
    follow_scroll_bar(*across, *horizontalScrollBar(), horizontalScrollMode());
    follow_scroll_bar(*down, *verticalScrollBar(), verticalScrollMode());
    moved -= QPoint(across->offset(), down->offset());
    if (isRightToLeft())
        moved.setX(-moved.x());
    if (moved.isNull())
        return;
    for (QObject* child : viewport()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isHidden())
            widget->move(widget->pos() + moved);
    }
    viewport()->scroll(moved.x(), moved.y(), viewport()->rect()); // the picture, not the children
    place_widgets_in_view();
}

void RowWidgetTable::place_widgets_in_view()
{
    if (_placing)
        return;
    const QScopedValueRollback placing(_placing, true);

    std::vector<QPointer<QWidget>> in_view;
    const auto [first_row, last_row]
        = span_in_view([this](int y) { return rowAt(y); }, viewport()->height(), rowCount());
    const auto [first_column, last_column]
        = span_in_view([this](int x) { return columnAt(x); }, viewport()->width(), columnCount());
    if (first_row >= 0 && first_column >= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (int row = first_row; row <= last_row; ++row) {
            for (int column = first_column; column <= last_column; ++column) {
                const QModelIndex index = model()->index(row, column, rootIndex());
                QWidget* widget = indexWidget(index);
                if (!widget)
                    continue;
                option.rect = visualRect(index);
                if (!option.rect.isValid())
                    continue; // a hidden row or column
                if (QAbstractItemDelegate* delegate = itemDelegateForIndex(index))
                    delegate->updateEditorGeometry(widget, option, index);
                if (!widget->testAttribute(Qt::WA_WState_Polished)) {
                    QEvent polish(QEvent::Polish);
                    QCoreApplication::sendEvent(widget, &polish);
                }
                widget->show();
                in_view.emplace_back(widget);
            }
        }
    }
    // Widgets that left the view hide again; one holding the keyboard focus (the name being
    // edited, a button reached with Tab) stays, as hiding it would move the focus away.
    for (const QPointer<QWidget>& widget : _shown) {
        if (!widget || std::find(in_view.begin(), in_view.end(), widget) != in_view.end())
            continue;
        if (holds_focus(*widget))
            in_view.push_back(widget);
        else
            widget->hide();
    }
    _shown = std::move(in_view);
}

} // namespace vx::ui
