#pragma once
// One curve of the spectrum view: a record's spectrum from 400 to 700 nm in 10 nm steps.
#include "colour/record_figures.h"

#include <QString>

#include <vector>

namespace vx::ui {

struct SpectrumCurve {
    std::vector<double> values; // unrounded, 31 for every curve the dialog builds
    bool visible = true;
    QString name;   // the record's name; the chart does not draw it
    int number = 0; // the row number the table shows, given when the curve was added
    colour::RecordReadings readings{}; // the record's own illuminance, CCT and Ra, beside the colour figures
};

using SpectrumCurves = std::vector<SpectrumCurve>;

} // namespace vx::ui
