#pragma once
// A table whose cell widgets are shown only while their cell is in view.
//
// A table with a widget in every row (a delete button, a check box) lets the toolkit show and
// place every one of them on each layout, even rows far outside the view, and the first paint
// then clips each shown widget against all its shown siblings: the cost grows with the square of
// the rows. Here a cell widget stays hidden until its cell scrolls into view and is hidden again
// when it leaves, so a layout, a scroll step and a paint touch only the rows on screen. The widgets
// themselves stay where the toolkit keeps them: cellWidget() finds every one, in view or not.
#include <QPointer>
#include <QTableWidget>

#include <vector>

namespace vx::ui {

class RowWidgetTable : public QTableWidget {
    Q_OBJECT
public:
    explicit RowWidgetTable(QWidget* parent = nullptr);

protected:
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows and places the widgets of the cells in view and hides those that left it.
    void place_widgets_in_view();

    std::vector<QPointer<QWidget>> _shown;
    bool _placing = false;
};

} // namespace vx::ui
