#pragma once
// One curve of the spectrum view: a record's spectrum from 400 to 700 nm in 10 nm steps.
#include "colour/record_figures.h"

#include <QPointF>

#include <QString>

#include <optional>
#include <vector>

namespace vx::ui {

// A curve's chromaticity (x, y), none for a spectrum without light, worked out on first use and
// kept: the diagram asks for every curve on every paint. A curve's values never change once it is
// made; whoever changes them anyway makes a new curve.
class ChromaticityCache {
public:
    std::optional<QPointF> of(const std::vector<double>& values) const;

private:
    mutable std::optional<std::optional<QPointF>> _xy;
};

struct SpectrumCurve {
    std::vector<double> values; // unrounded, 31 for every curve the dialog builds
    bool visible = true;
    QString name;   // the record's name; the chart does not draw it
    int number = 0; // the row number the table shows, given when the curve was added
    colour::RecordReadings readings{}; // the record's own illuminance, CCT and Ra, beside the colour figures
    ChromaticityCache xy{};
};

using SpectrumCurves = std::vector<SpectrumCurve>;

} // namespace vx::ui
