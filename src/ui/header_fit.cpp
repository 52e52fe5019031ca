#include "ui/header_fit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTimer>

namespace vx::ui {
namespace {

constexpr qreal SMALLEST_POINT_SIZE = 7.0;
constexpr qreal STEP = 0.5;
// The section's padding and border in the style sheet, with a little air.
constexpr int SECTION_MARGIN = 12;

} // namespace

HeaderFit::HeaderFit(QHeaderView* header, qreal largest) : QObject(header), _header(header), _largest(largest)
{
    header->installEventFilter(this);
    const auto later = [this] {
        // Titles change in bursts (one per column); fit once they have all arrived.
        if (!_pending) {
            _pending = true;
            QTimer::singleShot(0, this, &HeaderFit::_fit);
        }
    };
    connect(header, &QHeaderView::sectionResized, this, later);
    connect(header, &QHeaderView::sectionCountChanged, this, later);
    if (header->model()) {
        connect(header->model(), &QAbstractItemModel::headerDataChanged, this, later);
        connect(header->model(), &QAbstractItemModel::modelReset, this, later);
        connect(header->model(), &QAbstractItemModel::layoutChanged, this, later);
    }
    later();
}

bool HeaderFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _header && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        _fit();
    return QObject::eventFilter(watched, event);
}

qreal HeaderFit::fitting_point_size(const QHeaderView& header, qreal largest)
{
    QFont font = header.font();
    for (qreal size = largest; size > SMALLEST_POINT_SIZE; size -= STEP) {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        bool fits = true;
        for (int section = 0; section < header.count() && fits; ++section) {
            if (header.isSectionHidden(section))
                continue;
            const qreal room = header.sectionSize(section) - SECTION_MARGIN;
            const QString title = header.model()->headerData(section, header.orientation()).toString();
            for (const QString& line : title.split(QLatin1Char('\n')))
                fits = fits && metrics.horizontalAdvance(line) <= room;
        }
        if (fits)
            return size;
    }
    return SMALLEST_POINT_SIZE;
}

void HeaderFit::_fit()
{
    _pending = false;
    if (!_header->model() || _header->count() == 0 || _largest <= 0)
        return;
    const qreal size = fitting_point_size(*_header, _largest);
    // The program's style sheet sizes the titles; the header's own sheet comes before it.
    const QString sheet = QStringLiteral("QHeaderView::section { font-size: %1pt; }").arg(size);
    if (_header->styleSheet() != sheet)
        _header->setStyleSheet(sheet);
}

} // namespace vx::ui
