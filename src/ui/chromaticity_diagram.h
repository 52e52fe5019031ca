#pragma once
// The CIE 1931 chromaticity diagram: the spectral locus, the Planckian locus with a few marked
// temperatures, and one point per shown curve in that curve's colour. Like the spectrum chart
// it draws a curve list it shares with its owner.
#include "exchange/reference_spectrum.h"
#include "records/language.h"
#include "ui/spectrum_curve.h"

#include <QWidget>

#include <memory>

namespace vx::ui {

class ChromaticityDiagram : public QWidget {
    Q_OBJECT
public:
    explicit ChromaticityDiagram(QWidget* parent = nullptr);

    // As SpectrumChart: a list shared with the owner, changed in place, update() after each
    // change; or a list of the diagram's own.
    void set_curves(std::shared_ptr<const SpectrumCurves> curves) { _curves = std::move(curves); }
    void set_curves(SpectrumCurves curves) { _curves = std::make_shared<const SpectrumCurves>(std::move(curves)); }

    // Reference spectra, each marked by a ring with its name beside the records' points.
    void set_references(std::vector<exchange::ReferenceSpectrum> references);

    void set_language(records::Language language) { _language = language; }

    QSize sizeHint() const override { return {360, 400}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const SpectrumCurves> _curves = std::make_shared<const SpectrumCurves>();
    std::vector<exchange::ReferenceSpectrum> _references;
    records::Language _language = records::FIRST_LANGUAGE;
};

} // namespace vx::ui
