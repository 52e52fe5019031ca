#pragma once
// The spectrum chart: every shown record's 400-700 nm spectrum as a line over a dashed grid,
// scaled to the largest shown value. It draws the owner's curve list and keeps no data itself.
#include "exchange/reference_spectrum.h"
#include "ui/spectrum_curve.h"
#include "ui/ui_texts.h"

#include <QWidget>

namespace vx::ui {

class SpectrumChart : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumChart(QWidget* parent = nullptr);

    // The owner hands its own list and changes it in place; it calls update() after each change.
    // The list must outlive the chart or be replaced before it goes.
    void set_curves(const SpectrumCurves& curves) { _curves = &curves; }
    // Back to the chart's own empty list (an owner about to drop its list).
    void reset_curves() { _curves = &_own_curves; }
    const SpectrumCurves& curves() const { return *_curves; }

    // Reference spectra, drawn dashed beside the records and scaled to them (chart::scaled_reference).
    void set_references(std::vector<exchange::ReferenceSpectrum> references);
    const std::vector<exchange::ReferenceSpectrum>& references() const { return _references; }

    void set_language(Language language) { _language = language; }
    Language language() const { return _language; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpectrumCurves _own_curves; // empty until the owner hands its list
    const SpectrumCurves* _curves = &_own_curves;
    std::vector<exchange::ReferenceSpectrum> _references;
    Language _language = records::FIRST_LANGUAGE;
};

} // namespace vx::ui
