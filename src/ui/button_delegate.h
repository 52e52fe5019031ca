#pragma once
// Paints the cells whose BUTTON_ROLE is true as push buttons showing the cell's text, and reports
// a click on one (mouse, or Space on the current cell) as clicked(index). Every other cell is
// painted as the style paints it. No widget sits in the table: one hidden button lends the style
// sheet's look.
//
// A table shows thousands of identical buttons: each look (size, text, state) is drawn through
// the style once and then copied from a pixmap. A text cell's text is laid out once, not once to
// elide and again to draw.
#include <QHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QPushButton;

namespace vx::ui {

// A cell that the delegate shows as a button.
inline constexpr int BUTTON_ROLE = Qt::UserRole + 2;

class ButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ButtonDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void clicked(const QModelIndex& index);

private:
    void paint_button(QPainter* painter, const QStyleOptionViewItem& cell, const QModelIndex& index) const;
    void paint_text_cell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QPixmap button_look(const QStyleOptionViewItem& cell, const QString& text, bool pressed, qreal ratio) const;

    QAbstractItemView* _view;
    mutable QHash<QString, QPixmap> _looks; // drawn buttons by size, state and text
    QPushButton* _look; // never shown; its style sheet rules are those of a push button in the table
    QPersistentModelIndex _pressed;
};

} // namespace vx::ui
