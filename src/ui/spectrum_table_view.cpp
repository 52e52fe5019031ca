#include "ui/spectrum_table_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

namespace vx::ui {

std::vector<int> spread_widths(const std::vector<int>& needed, int first_shared, int shared, int available)
{
    const int count = static_cast<int>(needed.size());
    if (count == 0)
        return {};
    // Equal parts, the pixels left over going to the first columns, as a stretched header does.
    const auto equal_parts = [](int room, int parts) {
        std::vector<int> widths(static_cast<std::size_t>(parts), room / parts);
        for (int i = 0; i < room % parts; ++i)
            ++widths[static_cast<std::size_t>(i)];
        return widths;
    };
    std::vector<int> widths = equal_parts(std::max(available, 0), count);
    bool fits = true;
    for (int i = 0; i < count; ++i)
        fits = fits && widths[static_cast<std::size_t>(i)] >= needed[static_cast<std::size_t>(i)];
    if (fits)
        return widths;

    widths = needed;
    const auto shared_begin = needed.begin() + first_shared;
    const int widest_shared = *std::max_element(shared_begin, shared_begin + shared);
    const int outside = std::accumulate(needed.begin(), needed.end(), 0)
        - std::accumulate(shared_begin, shared_begin + shared, 0);
    const int room = available - outside;
    const std::vector<int> parts = room >= widest_shared * shared
        ? equal_parts(room, shared)
        : std::vector<int>(static_cast<std::size_t>(shared), widest_shared);
    std::copy(parts.begin(), parts.end(), widths.begin() + first_shared);
    return widths;
}

SpectrumTableView::SpectrumTableView(QWidget* parent)
    : OpaqueTableView(parent), _leading(make_edge_view()), _trailing(make_edge_view())
{
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollMode(ScrollPerPixel); // scrolled to the end, the last columns meet the right edge
    // Wheel and scroll bar move the edge views with the table.
    for (QTableView* edge : {_leading, _trailing}) {
        connect(verticalScrollBar(), &QScrollBar::valueChanged, edge->verticalScrollBar(), &QScrollBar::setValue);
        connect(edge->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    }
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { place_edge_views(); });
}

QTableView* SpectrumTableView::make_edge_view()
{
    auto* edge = new OpaqueTableView(this);
    edge->setFrameShape(QFrame::NoFrame);
    edge->horizontalHeader()->hide();
    edge->verticalHeader()->hide();
    edge->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    edge->horizontalHeader()->setMinimumSectionSize(1);
    edge->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edge->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edge->setHorizontalScrollMode(ScrollPerPixel);
    edge->setFocusPolicy(Qt::NoFocus); // the keyboard stays with the table beneath
    edge->hide();
    return edge;
}

void SpectrumTableView::set_frozen_columns(int leading, int trailing)
{
    _leading_count = leading;
    _trailing_count = trailing;
    const int columns = model() ? model()->columnCount() : 0;
    for (QTableView* edge : {_leading, _trailing}) {
        edge->setModel(model());
        edge->setSelectionModel(selectionModel());
        edge->setSelectionBehavior(selectionBehavior());
        edge->setEditTriggers(editTriggers());
        edge->setFont(font());
        for (int column = 0; column < columns; ++column) {
            const bool shown = edge == _leading ? column < leading : column >= columns - trailing;
            edge->setColumnHidden(column, !shown);
        }
    }
    spread_columns();
}

void SpectrumTableView::set_needed_widths(std::vector<int> needed)
{
    _needed = std::move(needed);
    spread_columns();
}

void SpectrumTableView::spread_columns()
{
    const int columns = model() ? model()->columnCount() : 0;
    if (static_cast<int>(_needed.size()) != columns || columns <= _leading_count + _trailing_count)
        return;
    const std::vector<int> widths = spread_widths(_needed, _leading_count, columns - _leading_count - _trailing_count,
                                                  viewport()->width());
    for (int column = 0; column < columns; ++column)
        for (QTableView* view : {static_cast<QTableView*>(this), _leading, _trailing})
            if (view->columnWidth(column) != widths[static_cast<std::size_t>(column)])
                view->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    place_edge_views();
}

void SpectrumTableView::place_edge_views()
{
    const bool scrolls = horizontalScrollBar()->maximum() > 0;
    const QRect area = viewport()->geometry();
    const auto width_of = [this](int first, int count) {
        int width = 0;
        for (int column = first; column < first + count; ++column)
            width += columnWidth(column);
        return width;
    };
    const int columns = model() ? model()->columnCount() : 0;
    const int leading_width = width_of(0, _leading_count);
    const int trailing_width = width_of(columns - _trailing_count, _trailing_count);
    _leading->setGeometry(area.left(), area.top(), leading_width, area.height());
    _trailing->setGeometry(area.right() + 1 - trailing_width, area.top(), trailing_width, area.height());
    for (QTableView* edge : {_leading, _trailing}) {
        // Rows as high as the table's, so they line up with it.
        edge->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        edge->setVisible(scrolls && _leading_count + _trailing_count > 0);
        edge->verticalScrollBar()->setValue(verticalScrollBar()->value());
    }
}

bool SpectrumTableView::frozen() const
{
    return _leading->isVisible() || _trailing->isVisible();
}

QTableView* SpectrumTableView::view_showing(int column)
{
    if (!frozen() || !model())
        return this;
    if (column < _leading_count)
        return _leading;
    if (column >= model()->columnCount() - _trailing_count)
        return _trailing;
    return this;
}

void SpectrumTableView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A style sheet of the table's own stops its font reaching the edge views by itself.
        for (QTableView* edge : {_leading, _trailing})
            edge->setFont(font());
    }
}

bool SpectrumTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        spread_columns(); // the room changes with the window and with the vertical scroll bar
    return OpaqueTableView::viewportEvent(event);
}

void SpectrumTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A spectral cell beneath an edge view is brought out from under it; cells of the edge
    // columns are always in view, so only the rows scroll for them.
    QTableView::scrollTo(index, hint);
    if (!frozen() || !index.isValid())
        return;
    const int column = index.column();
    const int columns = model()->columnCount();
    if (column < _leading_count || column >= columns - _trailing_count)
        return;
    const QRect cell = visualRect(index);
    const int left_edge = _leading->width();
    const int right_edge = viewport()->width() - _trailing->width();
    QScrollBar* bar = horizontalScrollBar();
    if (cell.left() < left_edge)
        bar->setValue(bar->value() - (left_edge - cell.left()));
    else if (cell.right() >= right_edge)
        bar->setValue(bar->value() + (cell.right() + 1 - right_edge));
}

} // namespace vx::ui
