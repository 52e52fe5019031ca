#pragma once
// A table view that scrolls by copying pixels. The style sheet leaves an item view's viewport
// see-through, and a see-through widget is repainted whole on every scroll step; this view paints
// its own background (below the last row and right of the last column included) as it would have
// shown through, so the viewport is opaque, looks the same, and a wheel step repaints only the
// rows that come into view.
#include <QTableView>

namespace vx::ui {

class OpaqueTableView : public QTableView {
    Q_OBJECT
public:
    explicit OpaqueTableView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void make_viewport_opaque();
};

} // namespace vx::ui
