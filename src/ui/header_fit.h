#pragma once
// Keeps every column title of a table's header whole: when a title does not fit its column, the
// header's font gets smaller (down to a floor) instead of the title losing its first letters.
#include <QObject>

class QHeaderView;

namespace vx::ui {

class HeaderFit : public QObject {
public:
    // Watches `header` (its size and its titles) for as long as both live; titles are shown at
    // `largest` points when they fit.
    HeaderFit(QHeaderView* header, qreal largest);

    // The point size at which every title line fits its section; at most `largest`.
    static qreal fitting_point_size(const QHeaderView& header, qreal largest);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _fit();
    QHeaderView* _header;
    qreal _largest;
    bool _pending = false;
};

} // namespace vx::ui
