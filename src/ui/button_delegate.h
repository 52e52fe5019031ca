#pragma once
// Paints the cells whose BUTTON_ROLE is true as push buttons showing the cell's text, and reports
// a click on one (mouse, or Space on the current cell) as clicked(index). Every other cell is
// painted as usual. No widget sits in the table: one hidden button lends the style sheet's look.
#include <QPersistentModelIndex>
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

signals:
    void clicked(const QModelIndex& index);

private:
    QAbstractItemView* _view;
    QPushButton* _look; // never shown; its style sheet rules are those of a push button in the table
    QPersistentModelIndex _pressed;
};

} // namespace vx::ui
