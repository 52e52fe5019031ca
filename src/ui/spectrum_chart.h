#pragma once
// The spectrum chart: every shown record's 400-700 nm spectrum as a line over a dashed grid,
// scaled to the largest shown value. It draws a curve list it shares with its owner (the
// spectral model's), so lines and rows are the same curves.
#include "exchange/reference_spectrum.h"
#include "ui/spectrum_curve.h"
#include "ui/ui_texts.h"

#include <QWidget>

#include <memory>

namespace vx::ui {

class SpectrumChart : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumChart(QWidget* parent = nullptr);

    // A list shared with the owner, who changes it in place and calls update() after each change.
    void set_curves(std::shared_ptr<const SpectrumCurves> curves) { _curves = std::move(curves); }
    // A list of the chart's own.
    void set_curves(SpectrumCurves curves) { _curves = std::make_shared<const SpectrumCurves>(std::move(curves)); }
    const SpectrumCurves& curves() const { return *_curves; }

    // Reference spectra, drawn dashed beside the records and scaled to them (chart::scaled_reference).
    void set_references(std::vector<exchange::ReferenceSpectrum> references);
    const std::vector<exchange::ReferenceSpectrum>& references() const { return _references; }

    void set_language(Language language) { _language = language; }
    Language language() const { return _language; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const SpectrumCurves> _curves = std::make_shared<const SpectrumCurves>();
    std::vector<exchange::ReferenceSpectrum> _references;
    Language _language = records::FIRST_LANGUAGE;
};

} // namespace vx::ui
