#include "ui/button_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace vx::ui {
namespace {
bool is_button(const QModelIndex& index)
{
    return index.isValid() && index.data(BUTTON_ROLE).toBool();
}
} // namespace

ButtonDelegate::ButtonDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), _view(view), _look(new QPushButton(view))
{
    _look->hide();
    _look->setAttribute(Qt::WA_DontShowOnScreen);
}

void ButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!is_button(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's own background (selection included) first, the button over it.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* owner = option.widget ? option.widget : _view;
    owner->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, owner);

    // Where a widget in this cell would sit (the view places one in the item's text area), drawn
    // as the hidden button would draw itself there, style sheet and all.
    QStyleOptionButton button;
    button.initFrom(_look);
    button.rect = owner->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, owner);
    button.text = index.data(Qt::DisplayRole).toString();
    button.state = QStyle::State_None;
    if (option.state & QStyle::State_Enabled)
        button.state |= QStyle::State_Enabled;
    button.state |= _pressed == index ? QStyle::State_Sunken : QStyle::State_Raised;
    if (option.state & QStyle::State_MouseOver)
        button.state |= QStyle::State_MouseOver;
    _look->style()->drawControl(QStyle::CE_PushButton, &button, painter, _look);
}

QSize ButtonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!is_button(index))
        return QStyledItemDelegate::sizeHint(option, index);
    _look->setText(index.data(Qt::DisplayRole).toString());
    return _look->sizeHint();
}

bool ButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (!is_button(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            _pressed = index;
            _view->viewport()->update(option.rect);
        }
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool clicked_here = mouse->button() == Qt::LeftButton && _pressed == index
            && option.rect.contains(mouse->position().toPoint());
        _pressed = QPersistentModelIndex();
        _view->viewport()->update(option.rect);
        if (clicked_here)
            emit clicked(index); // may remove the row: nothing of it is touched afterwards
        return true;
    }
    case QEvent::KeyPress:
        // Space presses the button, as on a push button; Enter does not (it never deletes a row).
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            emit clicked(index);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vx::ui
