#pragma once
// The program's look: its font and its style sheet.
#include <QFont>

class QApplication;

namespace vx::ui {

// "Microsoft YaHei" at 12 points where it is installed; elsewhere the installed family the system
// substitutes for it, asked for by that family's own name. A font naming a family that is not
// installed sends every new size and weight of it (titles, tables, bold headers) through the
// system's fallback search; the substitute is looked up once, here.
QFont program_font();

// Sets the program font and the shipped style sheet (none when it cannot be read: the toolkit's
// own look). The program and its benchmarks start with this one call.
void apply_program_look(QApplication& app);

} // namespace vx::ui
