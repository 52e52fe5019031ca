#pragma once
// The spectral table's view. Its columns get the room their widest text needs; the spectral
// columns between the leading and trailing columns share whatever room is left equally. When
// the window is too narrow for all of them, the leading columns (number, name) and trailing
// columns (curve switch, delete button) stay in view over the left and right edges while the
// spectral columns scroll sideways beneath them: two views over the same model and selection
// lie over the edges, and appear only while the table scrolls sideways.
#include "ui/opaque_table_view.h"

#include <vector>

namespace vx::ui {

class SpectrumTableView : public OpaqueTableView {
    Q_OBJECT
public:
    explicit SpectrumTableView(QWidget* parent = nullptr);

    // Call after setModel (the edge views take the same model and selection model). `leading`
    // and `trailing` columns stay in view; those between share the spare room.
    void set_frozen_columns(int leading, int trailing);
    // The room each column's text needs, in pixels; widths follow at once and on every resize.
    void set_needed_widths(std::vector<int> needed);

    // The view in which `column` is seen (an edge view while the table scrolls sideways).
    QTableView* view_showing(int column);
    QTableView* leading_view() const { return _leading; }
    QTableView* trailing_view() const { return _trailing; }
    bool frozen() const; // the edge views are shown

protected:
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    QTableView* make_edge_view();
    void spread_columns();
    void place_edge_views();

    QTableView* _leading;
    QTableView* _trailing;
    int _leading_count = 0;
    int _trailing_count = 0;
    std::vector<int> _needed;
};

// Column widths for `available` pixels: every column as wide as its share of the room when that
// share fits every column's text (the columns then share the room equally); otherwise the columns
// outside [first_shared, first_shared + shared) get the room they need and the shared columns an
// equal part of the rest, never less than the widest of them needs. The sum may exceed `available`.
std::vector<int> spread_widths(const std::vector<int>& needed, int first_shared, int shared, int available);

} // namespace vx::ui
