#pragma once
// The program's font: "Microsoft YaHei" at 12 points.
#include <QFont>

namespace vx::ui {

// "Microsoft YaHei" at 12 points where it is installed; elsewhere the installed family the system
// substitutes for it, asked for by that family's own name. A font naming a family that is not
// installed sends every new size and weight of it (titles, tables, bold headers) through the
// system's fallback search; the substitute is looked up once, here.
QFont program_font();

} // namespace vx::ui
