/*
 * Lays out and paints one report page. paint_page walks down the page with a running y, giving
 * each block a fixed rectangle, and hands the spectrum, diagrams and rendering bars to the chart
 * functions; identity and figures are painted here. figure_rows decides what the table says and
 * needs no painter, while paint_figures only places the rows it returns. Missing values become
 * colour::NO_FIGURE in number, and the later steps rely on that text.
 */
#include "report/report_page.h"

#include "colour/figures.h"
#include "exchange/exported_spectrum.h"
#include "records/value_text.h"
#include "report/report_charts.h"
#include "report/report_texts.h"

#include <QLocale>

#include <cmath>

namespace vx::report {
namespace {

constexpr double MARGIN = 40.0;

// Sizes are rounded to whole pixels, so 7.5 and 8 both give 8. Table headings therefore differ
// from the rows in weight and colour, not in size.
QFont font_of(double pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    font.setBold(bold);
    return font;
}

// The length is passed along because a string_view need not end in a zero byte.
QString qtext(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// An absent value and a non-finite one print the same placeholder, so callers can pass optional
// figures without checking them first.
QString number(std::optional<double> value, int decimals)
{
    if (!value || !std::isfinite(*value))
        return qtext(colour::NO_FIGURE);
    return QString::fromStdString(colour::figure_number_text(*value, decimals));
}

// The placeholder is recognised by its text and gets no unit, so a missing illuminance does not
// read as a dash followed by lx.
QString with_unit(const QString& text, std::string_view unit)
{
    return unit.empty() || text == qtext(colour::NO_FIGURE) ? text : text + " " + qtext(unit);
}

// Label and value pairs in two columns.
void paint_identity(QPainter& painter, const QRectF& area, const ReportRecord& record, records::Language language)
{
    const QString meter = report_text(&records::Texts::report_family, language).arg(record.family);
    const QString downloaded = record.downloaded.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString name = record.name.empty() ? qtext(colour::NO_FIGURE) : QString::fromStdString(record.name);
    // The column painter below always reads three pairs from each array, and the line height is a
    // third of the area. A further pair needs both changed.
    const std::pair<QString, QString> left[] = {
        {report_text(&records::Texts::report_meter, language), meter},
        {report_text(&records::Texts::report_serial, language), QString::number(record.serial_number)},
        {report_text(&records::Texts::report_firmware, language), QString::fromStdString(record.firmware)},
    };
    const std::pair<QString, QString> right[] = {
        {report_text(&records::Texts::report_record, language), QString::number(record.record_number)},
        {report_text(&records::Texts::report_name, language), name},
        {report_text(&records::Texts::report_downloaded, language), downloaded},
    };
    const double half = area.width() / 2;
    const double line = area.height() / 3;
    const auto column = [&](const auto& pairs, double x) {
        for (int i = 0; i < 3; ++i) {
            const QRectF row(x, area.top() + i * line, half, line);
            painter.setFont(font_of(8));
            painter.setPen(QColor(90, 90, 90));
            // The label takes the left 38 % of the column and the value the other 62 %, so the two
            // rectangles meet without overlapping.
            painter.drawText(row.adjusted(0, 0, -half * 0.62, 0), Qt::AlignLeft | Qt::AlignVCenter, pairs[i].first);
            painter.setFont(font_of(9, true));
            painter.setPen(Qt::black);
            painter.drawText(row.adjusted(half * 0.38, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, pairs[i].second);
        }
    };
    column(left, area.left());
    column(right, area.left() + half);
}

void paint_figures(QPainter& painter, const QRectF& area, const ReportRecord& record, records::Language language)
{
    const std::vector<FigureRow> rows = figure_rows(record, language);
    // Rows are 14 units high until they no longer fit, and the extra one counts the heading. In a
    // height of 225, 15 rows keep 14 units, while 24 rows shrink to 225 / 25 = 9.
    const double line = std::min(14.0, area.height() / static_cast<double>(rows.size() + 1));
    const double c1 = area.left() + area.width() * 0.50;
    const double c2 = area.left() + area.width() * 0.76;
    // One function places headings and rows alike, so the columns line up. The first column is
    // left-aligned, the other two right-aligned so that numbers end on the same edge.
    const auto row = [&](double y, const QString& a, const QString& b, const QString& c, bool head) {
        painter.setFont(font_of(head ? 7.5 : 8, head));
        painter.setPen(head ? QColor(90, 90, 90) : Qt::black);
        painter.drawText(QRectF(area.left() + 2, y, c1 - area.left() - 4, line), Qt::AlignLeft | Qt::AlignVCenter, a);
        painter.drawText(QRectF(c1, y, c2 - c1 - 6, line), Qt::AlignRight | Qt::AlignVCenter, b);
        painter.drawText(QRectF(c2, y, area.right() - c2 - 2, line), Qt::AlignRight | Qt::AlignVCenter, c);
    };
    row(area.top(), report_text(&records::Texts::report_figure, language), report_text(&records::Texts::report_computed, language),
        report_text(&records::Texts::report_meter_reading, language), true);
    painter.setPen(QPen(QColor(150, 150, 150), 0.5));
    painter.drawLine(QPointF(area.left(), area.top() + line), QPointF(area.right(), area.top() + line));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = area.top() + line * static_cast<double>(i + 1);
        // Every second row gets a tinted band. It is filled before the row's text, which it would
        // otherwise cover.
        if (i % 2 == 1)
            painter.fillRect(QRectF(area.left(), y, area.width(), line), QColor(244, 246, 250));
        row(y, rows[i].title, rows[i].computed, rows[i].meter, false);
    }
}

} // namespace

std::vector<FigureRow> figure_rows(const ReportRecord& record, records::Language language)
{
    std::vector<FigureRow> rows;
    // Illuminance leads the table and is the meter's reading alone, so its computed cell stays
    // blank. It is not taken from the catalogue.
    rows.push_back({report_text(&records::Texts::illuminance, language), QString(),
                    with_unit(number(record.readings.illuminance_lx, 1), "lx")});
    if (!record.readings.illuminance_lx)
        rows.back().meter = qtext(colour::NO_FIGURE);
    // R1-R14 have their own panel; the grower's figures only where the spectrum is absolute.
    const auto shown = [&](colour::Figure figure) {
        // These comparisons depend on the order of the Figure values: r1 to r14 must stay
        // together, and ppfd must come before the other figures that need an absolute spectrum. A
        // figure added elsewhere in the order changes which rows appear.
        if (figure >= colour::Figure::r1 && figure <= colour::Figure::r14)
            return false;
        // A computed PPFD serves as the sign that the spectrum is absolute; without it, ppfd and
        // everything after it is left out.
        return figure < colour::Figure::ppfd || record.metrics.ppfd.has_value();
    };
    for (const colour::FigureInfo& info : colour::figure_catalogue()) {
        if (!shown(info.figure))
            continue;
        FigureRow row;
        row.title = report_text(info.title, language);
        if (info.certainty == colour::Certainty::estimate)
            row.title = qtext(colour::ESTIMATE_MARK) + " " + row.title;
        else if (info.certainty == colour::Certainty::lower_bound)
            row.title = qtext(colour::AT_LEAST_MARK) + " " + row.title;
        // A figure that needs light beyond the measured range gets an explanation in place of a
        // number, with no unit or spread.
        if (info.certainty == colour::Certainty::needs_wider_range) {
            row.computed = report_text(&records::Texts::needs_light_above_700, language);
        } else {
            row.computed = with_unit(number(colour::figure_value(record.metrics, info.figure), info.decimals), info.unit);
            // The spread uses the figure's own number of decimals and follows the unit, so value
            // and spread can be compared digit by digit.
            if (const auto spread = colour::figure_spread(record.metrics, info.figure))
                row.computed += QStringLiteral(" (±%1)").arg(number(spread, info.decimals));
        }
        // Only these three have a meter reading to set beside the computed figure. When the
        // reading is absent they show the placeholder, while the other rows keep an empty cell,
        // meaning there is nothing to compare.
        if (info.figure == colour::Figure::cct)
            row.meter = with_unit(number(record.readings.cct_k, 0), "K");
        else if (info.figure == colour::Figure::ra)
            row.meter = number(record.readings.ra, 1);
        else if (info.figure == colour::Figure::ppfd)
            row.meter = with_unit(number(record.readings.ppfd, 1), info.unit);
        rows.push_back(row);
    }
    return rows;
}

// The numbers page and pages are printed as given, so the caller counts from 1. The painter must
// already be on the right page and scaled to PAGE_SIZE.
void paint_page(QPainter& painter, const ReportRecord& record, int page, int pages, records::Language language)
{
    // 595 less two margins of 40 leaves 515. Going down, the blocks start at 72, 128, 326 and 564,
    // and the figures end at 789, above the bottom margin at 802. Making a block taller means
    // moving all those below it.
    const double width = PAGE_SIZE.width() - 2 * MARGIN;
    double y = MARGIN;

    painter.setFont(font_of(16, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(MARGIN, y, width, 22), Qt::AlignLeft | Qt::AlignVCenter, report_text(&records::Texts::report_title, language));
    painter.setFont(font_of(7.5));
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRectF(MARGIN, y, width, 22), Qt::AlignRight | Qt::AlignVCenter, qtext(exchange::program_name()));
    y += 26;
    painter.setPen(QPen(QColor(25, 80, 160), 1.2));
    painter.drawLine(QPointF(MARGIN, y), QPointF(MARGIN + width, y));
    y += 6;

    paint_identity(painter, QRectF(MARGIN, y, width, 48), record, language);
    y += 56;

    paint_spectrum(painter, QRectF(MARGIN, y, width, 190), record.spectrum, report_text(&records::Texts::report_spectrum, language),
                   QString::fromStdString(record.unit), language);
    y += 198;

    const double half = (width - 16) / 2;
    std::optional<colour::Xy> point;
    // Both coordinates are needed; with either one missing the diagrams are painted without a
    // cross.
    if (record.metrics.x && record.metrics.y)
        point = colour::Xy{*record.metrics.x, *record.metrics.y};
    paint_diagram(painter, QRectF(MARGIN, y, half, 230), DiagramSpace::xy1931, point, language);
    paint_diagram(painter, QRectF(MARGIN + half + 16, y, half, 230), DiagramSpace::uv1976, point, language);
    y += 238;

    // The table is 20 wider than half the row and the bars 16 narrower, which leaves a gap of 12
    // between them and keeps the right edge at 555, level with the diagram above.
    paint_figures(painter, QRectF(MARGIN, y, half + 20, 225), record, language);
    paint_rendering(painter, QRectF(MARGIN + half + 32, y, half - 16, 160), record.rendering, language);

    // Why the estimates are estimates, once, below the figures.
    painter.setFont(font_of(7));
    painter.setPen(QColor(70, 70, 70));
    // Starts 8 below the bars, which are 160 high, and shares their left edge and width. The text
    // wraps within 60 units of height.
    const QRectF note(MARGIN + half + 32, y + 168, half - 16, 60);
    painter.drawText(note, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     report_text(&records::Texts::estimate_note, language));

    painter.setFont(font_of(7));
    painter.setPen(QColor(120, 120, 120));
    // The page number lies inside the bottom margin, 8 below the content area. Each arg call fills
    // the lowest numbered placeholder left, so the page goes in before the total.
    painter.drawText(QRectF(MARGIN, PAGE_SIZE.height() - MARGIN + 8, width, 12), Qt::AlignHCenter,
                     report_text(&records::Texts::report_page, language).arg(page).arg(pages));
}

} // namespace vx::report
