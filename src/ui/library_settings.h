#pragma once
// The measurement library's settings: where it is (a file, or a shared PostgreSQL address;
// empty for the file in the program's data folder) and whether every read is kept in it. A
// place is taken only once it opens as a library, so a mistyped one never replaces a good one.
#include "ui/ui_texts.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx::ui {

class LibrarySettings : public QDialog {
    Q_OBJECT
public:
    // Shows the remembered settings; `problem`, where given, says why the library could not be
    // used, above the fields.
    LibrarySettings(Language language, const QString& problem = {}, QWidget* parent = nullptr);

    QLineEdit* location_field() const { return _location; }
    QCheckBox* keep_box() const { return _keep; }
    QLabel* problem_label() const { return _problem; }

    // Opens the place given (making a new file library there) and remembers both settings; a
    // place that cannot be used is named in a box and the dialog stays open.
    void accept() override;

private:
    Language _language;
    QLabel* _problem = nullptr;
    QLineEdit* _location = nullptr;
    QCheckBox* _keep = nullptr;
};

} // namespace vx::ui
