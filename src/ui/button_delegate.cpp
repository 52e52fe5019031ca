#include "ui/button_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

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
    // A new style, palette or font draws buttons anew.
    _view->installEventFilter(this);
}

bool ButtonDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The base class watches editors; the view is none of them.
    if (watched != _view)
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        _looks.clear();
        break;
    default:
        break;
    }
    return false;
}

void ButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (is_button(index))
        paint_button(painter, option, index);
    else
        paint_text_cell(painter, option, index);
}

void ButtonDelegate::paint_button(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    painter->drawPixmap(option.rect.topLeft(), button_look(cell, text, _pressed == index, ratio));
}

QPixmap ButtonDelegate::button_look(const QStyleOptionViewItem& cell, const QString& text, bool pressed,
                                    qreal ratio) const
{
    // Everything the drawing below reads from the cell, besides the view's style and palette.
    constexpr QStyle::State LOOK_STATE = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Active
        | QStyle::State_MouseOver | QStyle::State_HasFocus;
    const QString key = QStringLiteral("%1x%2@%3 %4 %5 %6 %7")
                            .arg(cell.rect.width())
                            .arg(cell.rect.height())
                            .arg(ratio)
                            .arg(static_cast<uint>(cell.state & LOOK_STATE))
                            .arg(static_cast<uint>(cell.features))
                            .arg(pressed ? 1 : 0)
                            .arg(text);
    if (const auto found = _looks.constFind(key); found != _looks.constEnd())
        return *found;

    QPixmap look(cell.rect.size() * ratio);
    look.setDevicePixelRatio(ratio);
    look.fill(Qt::transparent);
    QPainter painter(&look);
    painter.translate(-cell.rect.topLeft());
    // The cell's own background (selection included) first, the button over it.
    const QWidget* owner = cell.widget ? cell.widget : _view;
    QStyleOptionViewItem background = cell;
    background.text.clear();
    owner->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, &painter, owner);

    // Where a widget in this cell would sit (the view places one in the item's text area), drawn
    // as the hidden button would draw itself there, style sheet and all.
    QStyleOptionButton button;
    button.initFrom(_look);
    button.rect = owner->style()->subElementRect(QStyle::SE_ItemViewItemText, &background, owner);
    button.text = text;
    button.state = QStyle::State_None;
    if (cell.state & QStyle::State_Enabled)
        button.state |= QStyle::State_Enabled;
    button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (cell.state & QStyle::State_MouseOver)
        button.state |= QStyle::State_MouseOver;
    _look->style()->drawControl(QStyle::CE_PushButton, &button, &painter, _look);
    painter.end();

    // Sizes and texts are few (a column width, two languages); a resize leaves old ones behind.
    constexpr qsizetype MOST_LOOKS = 64;
    if (_looks.size() >= MOST_LOOKS)
        _looks.clear();
    _looks.insert(key, look);
    return look;
}

void ButtonDelegate::paint_text_cell(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* owner = cell.widget ? cell.widget : _view;
    QStyle* style = owner->style();
    const QString text = cell.text;
    const bool single_line = !(cell.features & QStyleOptionViewItem::WrapText) && !text.contains(QChar::LineFeed);
    if (text.isEmpty() || !single_line) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style's text area, its margins and alignment, laid out once. A text wider than its cell
    // is left to the style, which elides it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, owner) + 1;
    const QRect text_rect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &cell, owner).adjusted(margin, 0, -margin, 0);
    QTextOption text_option;
    text_option.setWrapMode(QTextOption::ManualWrap);
    text_option.setTextDirection(cell.direction);
    text_option.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    QTextLayout layout(text, cell.font);
    layout.setTextOption(text_option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(text_rect.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (line.naturalTextWidth() > text_rect.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // The cell as the style draws it (background, selection, focus), without its text.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, owner);

    QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, cell.displayAlignment & Qt::AlignVertical_Mask,
                                             layout.boundingRect().size().toSize(), text_rect);
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setPen(cell.palette.color(
        group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, QPointF(text_rect.x(), placed.top()));
    painter->restore();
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
