#pragma once
// One curve of the spectrum view: a record's spectrum, one value per point of the meter's grid.
#include "colour/record_figures.h"
#include "protocol/record_values.h"
#include "records/spectrum.h"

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

// A point the meter stored a sentinel at.
struct MissingPoint {
    int point;
    protocol::Sentinel kind;
};

struct SpectrumCurve {
    std::vector<double> values; // unrounded; a point that holds a sentinel as 0, as it is shown and drawn
    bool visible = true;
    QString name;   // the record's name; the chart does not draw it
    int number = 0; // the row number the table shows, given when the curve was added
    colour::RecordReadings readings{}; // the record's own illuminance, CCT and Ra, beside the colour figures
    ChromaticityCache xy{};
    std::vector<MissingPoint> missing{}; // points that hold a sentinel

    // Colour figures only for a spectrum measured at every point with finite numbers.
    bool has_figures() const;
};

using SpectrumCurves = std::vector<SpectrumCurve>;

// The curve of a record's spectrum.
SpectrumCurve curve_of(const records::Spectrum& spectrum, QString name, colour::RecordReadings readings);

} // namespace vx::ui
