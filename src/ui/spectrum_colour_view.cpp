#include "ui/spectrum_colour_view.h"

#include "colour/spectrum_metrics.h"
#include "ui/chart_geometry.h"
#include "ui/chromaticity_diagram.h"
#include "ui/colour_text.h"
#include "ui/dialogs.h"
#include "ui/picture_file.h"
#include "ui/spectrum_figures_panel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace vx::ui {

SpectrumColourView::SpectrumColourView(records::Language language, QWidget& chart, QWidget* parent)
    : QWidget(parent), _language(language), _chart(chart), _diagram(new ChromaticityDiagram(this)),
      _figures(new SpectrumFiguresPanel(language, this))
{
    _diagram->set_language(language);
    auto* save_chart_button = new QPushButton(qtext(&Texts::save_chart, language), this);
    auto* save_diagram_button = new QPushButton(qtext(&Texts::save_diagram, language), this);
    connect(save_chart_button, &QPushButton::clicked, this, &SpectrumColourView::save_chart);
    connect(save_diagram_button, &QPushButton::clicked, this, &SpectrumColourView::save_diagram);

    // Diagram and figures side by side, so the view asks no more height than the chart beside it.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_chart_button);
    buttons->addWidget(save_diagram_button);
    auto* figures_column = new QVBoxLayout;
    figures_column->addWidget(_figures, 1);
    figures_column->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_diagram, 2);
    layout->addLayout(figures_column, 3);
}

void SpectrumColourView::show_curves(SpectrumCurves curves, const std::vector<CurveRecord>& records)
{
    show_curves_with(std::make_shared<const SpectrumCurves>(std::move(curves)), [&records](std::size_t i) {
        return i < records.size() ? records[i] : CurveRecord{QString::number(i + 1), {}, {}, {}, {}, {}};
    });
}

void SpectrumColourView::show_curves_with(std::shared_ptr<const SpectrumCurves> shared, const RecordOf& record_of)
{
    const SpectrumCurves& curves = *shared;
    _diagram->set_curves(std::move(shared));
    std::vector<FiguresColumn> columns;
    std::vector<KnownFigures> known;
    for (std::size_t i = 0; i < curves.size() && columns.size() < MAX_FIGURE_COLUMNS; ++i) {
        if (!chart::is_shown(curves[i]))
            continue;
        const CurveRecord record = record_of(i);
        // A spectrum that misses a point has no figures (and no mark on the diagram).
        colour::FigureRow figures{{}, curves[i].missing.empty() ? std::nullopt
                                                                : std::optional(curves[i].missing.front().kind)};
        if (curves[i].has_figures()) {
            known.push_back(figures_of(curves[i].values, {record.illuminance_lx, record.spectrum_unit, {}}));
            figures.metrics = known.back().metrics;
        }
        columns.push_back({record.title, std::move(figures), record.meter_cct_k, record.meter_ra,
                           record.meter_ppfd});
    }
    _known = std::move(known);
    _figures->set_columns(std::move(columns));
    _diagram->update();
}

SpectrumColourView::KnownFigures SpectrumColourView::figures_of(const std::vector<double>& values,
                                                               const colour::SpectrumContext& context) const
{
    // A curve switched or deleted leaves the others' figures as they were: a spectrum's figures
    // take a good part of a millisecond, and every change of the list comes here.
    const auto same = [](const colour::SpectrumContext& a, const colour::SpectrumContext& b) {
        return a.illuminance_lx == b.illuminance_lx && a.unit.quantity == b.unit.quantity &&
               a.unit.scale == b.unit.scale && a.photoperiod_h == b.photoperiod_h;
    };
    for (const KnownFigures& figures : _known)
        if (same(figures.context, context) && figures.values == values)
            return figures;
    return {values, context, colour::spectrum_metrics(values, context)};
}

void SpectrumColourView::save_chart()
{
    save(_chart, QStringLiteral("spectrum.png"));
}

void SpectrumColourView::save_diagram()
{
    save(*_diagram, QStringLiteral("cie1931.png"));
}

void SpectrumColourView::save(QWidget& widget, const QString& initial_name)
{
    QString filter;
    const QString typed = dialogs().save_file(this, qtext(&Texts::save_picture_caption, _language), initial_name,
                                              qstring(colour_texts::PICTURE_FILTER), &filter);
    if (typed.isEmpty())
        return;
    try {
        save_picture(widget, picture_path(typed, filter));
    } catch (const std::exception&) {
        msg(this, _language, qtext(&Texts::picture_save_failed, _language));
    }
}

} // namespace vx::ui
