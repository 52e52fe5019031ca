#pragma once
// One report page: the meter and the record, the spectrum, both chromaticity diagrams, the
// figures computed from the spectrum beside the meter's own readings, and the colour rendering.
#include "records/language.h"
#include "report/report_record.h"

#include <QPainter>
#include <QSizeF>

namespace vx::report {

// A4 in PDF points; the page is painted in these coordinates.
inline constexpr QSizeF PAGE_SIZE{595.0, 842.0};

// The figures table's rows, as the page lists them: a title (marked "≈" where the figure is an
// estimate), the figure from the spectrum and the meter's own reading of it where it has one.
struct FigureRow {
    QString title;
    QString computed; // "—" where the spectrum cannot give it
    QString meter;    // empty where the meter has no reading of its own
};
std::vector<FigureRow> figure_rows(const ReportRecord& record, records::Language language);

void paint_page(QPainter& painter, const ReportRecord& record, int page, int pages, records::Language language);

} // namespace vx::report
