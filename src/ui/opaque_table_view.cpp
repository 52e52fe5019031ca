#include "ui/opaque_table_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

namespace vx::ui {

OpaqueTableView::OpaqueTableView(QWidget* parent) : QTableView(parent)
{
    make_viewport_opaque();
}

void OpaqueTableView::make_viewport_opaque()
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void OpaqueTableView::paintEvent(QPaintEvent* event)
{
    // What would have shown before the cells: the viewport's own background where it fills one;
    // else the view's, as the style (sheet) draws it behind a see-through viewport, rounded
    // frame corners and all.
    {
        QPainter painter(viewport());
        if (viewport()->autoFillBackground()) {
            painter.fillRect(event->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
        } else {
            // Outside the rounded corners the parent's background shows (one colour in this program).
            if (const QWidget* parent = parentWidget())
                painter.fillRect(event->rect(), parent->palette().brush(parent->backgroundRole()));
            painter.setClipRegion(event->region());
            painter.translate(-viewport()->geometry().topLeft());
            QStyleOption option;
            option.initFrom(this);
            style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
            drawFrame(&painter);
        }
    }
    QTableView::paintEvent(event);
}

bool OpaqueTableView::viewportEvent(QEvent* event)
{
    // A style (sheet) polishes the viewport anew on a change; keep it opaque afterwards.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        make_viewport_opaque();
    return QTableView::viewportEvent(event);
}

} // namespace vx::ui
