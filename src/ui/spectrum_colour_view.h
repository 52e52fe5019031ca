#pragma once
// What the spectral dialog shows beside its chart: the chromaticity diagram, the colour figures
// of every shown curve, and buttons that save the chart or the diagram as a picture.
#include "colour/spectrum_metrics.h"
#include "records/language.h"
#include "ui/spectrum_curve.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vx::ui {

class ChromaticityDiagram;
class SpectrumFiguresPanel;

// What the record behind a curve adds to its spectrum: the title of its figures column and the
// meter's own readings, where its layout has them.
struct CurveRecord {
    QString title;
    std::optional<double> illuminance_lx; // gives the melanopic EDI
    std::optional<double> meter_cct_k;
    std::optional<double> meter_ra;
    std::optional<double> meter_ppfd;
    colour::SpectralUnit spectrum_unit{}; // an absolute unit gives the grower's figures
};

class SpectrumColourView : public QWidget {
    Q_OBJECT
public:
    // `chart` is the widget that the save-chart button saves; it must outlive the view.
    SpectrumColourView(records::Language language, QWidget& chart, QWidget* parent = nullptr);

    // A curve list (shared with the owner, as the chart's is, or the view's own copy) and, in the
    // same order, what each curve's record adds. Call again after every change of the list. The figures
    // table lists the first MAX_FIGURE_COLUMNS shown curves; the diagram marks every one.
    static constexpr std::size_t MAX_FIGURE_COLUMNS = 20;
    void show_curves(SpectrumCurves curves, const std::vector<CurveRecord>& records);
    // The same with each record asked for by its curve's position, only for the curves that get
    // a figures column: a switch at a million curves asks for twenty.
    using RecordOf = std::function<CurveRecord(std::size_t)>;
    void show_curves_with(std::shared_ptr<const SpectrumCurves> curves, const RecordOf& record_of);

    ChromaticityDiagram& diagram() { return *_diagram; }
    SpectrumFiguresPanel& figures() { return *_figures; }

    // Ask for a file name and save the chart or the diagram there; a failure is reported in a box.
    void save_chart();
    void save_diagram();

private:
    // The figures of a spectrum and what they were worked out with.
    struct KnownFigures {
        std::vector<double> values;
        colour::SpectrumContext context;
        colour::SpectrumMetrics metrics;
    };
    KnownFigures figures_of(const std::vector<double>& values, const colour::SpectrumContext& context) const;
    void save(QWidget& widget, const QString& initial_name);

    records::Language _language;
    QWidget& _chart;
    ChromaticityDiagram* _diagram;
    SpectrumFiguresPanel* _figures;
    std::vector<KnownFigures> _known; // those of the columns shown now
};

} // namespace vx::ui
