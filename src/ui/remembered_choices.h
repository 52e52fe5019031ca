#pragma once
// Choices the program keeps between runs, in the user's configuration folder (QSettings with the
// organization and application names set at start-up). A file there that is not a regular file
// of sensible size is neither read nor written: every choice is then as at the first start.
#include "ui/ui_texts.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace vx::ui {

std::optional<Language> remembered_language();
void remember_language(Language language);

QByteArray remembered_window_geometry();
void remember_window_geometry(const QByteArray& geometry);

// The spectral dialog's size when it was last closed, as far as the screen has room for it;
// invalid before. Kept as far as the screen has room for it, too.
QSize remembered_spectral_size();
void remember_spectral_size(const QSize& size);

// `size` as far as the screen has room for it (a window restored from a larger screen).
QSize fitted_window_size(const QSize& size);

// The folder the last export went to; the user's documents (or home) folder before any export,
// or when that folder is gone.
QString export_folder();
// Keeps the folder of `file`, a file just written.
void remember_export_folder(const QString& file);

// Where the choices are kept, for the About box.
QString remembered_choices_file();

} // namespace vx::ui
