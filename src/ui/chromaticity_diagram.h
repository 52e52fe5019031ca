#pragma once
// The CIE 1931 chromaticity diagram: the spectral locus, the Planckian locus with a few marked
// temperatures, and one point per shown curve in that curve's colour. Like the spectrum chart
// it draws the owner's curve list and keeps no data of its own.
#include "exchange/reference_spectrum.h"
#include "records/language.h"
#include "ui/spectrum_curve.h"

#include <QWidget>

namespace vx::ui {

class ChromaticityDiagram : public QWidget {
    Q_OBJECT
public:
    explicit ChromaticityDiagram(QWidget* parent = nullptr);

    // As SpectrumChart: the owner's own list, changed in place, update() after each change.
    void set_curves(const SpectrumCurves& curves) { _curves = &curves; }
    void reset_curves() { _curves = &_own_curves; }

    // Reference spectra, each marked by a ring with its name beside the records' points.
    void set_references(std::vector<exchange::ReferenceSpectrum> references);

    void set_language(records::Language language) { _language = language; }

    QSize sizeHint() const override { return {360, 400}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpectrumCurves _own_curves;
    const SpectrumCurves* _curves = &_own_curves;
    std::vector<exchange::ReferenceSpectrum> _references;
    records::Language _language = records::FIRST_LANGUAGE;
};

} // namespace vx::ui
