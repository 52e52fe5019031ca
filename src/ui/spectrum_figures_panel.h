#pragma once
// The colour figures beside the spectrum: a table of figures per curve and, below it, why the
// figures marked "≈" are estimates and, when a curve has narrow lines, what that means.
#include "ui/spectrum_figures_model.h"

#include <QWidget>

class QLabel;
class QTableView;

namespace vx::ui {

class SpectrumFiguresPanel : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumFiguresPanel(records::Language language, QWidget* parent = nullptr);

    void set_columns(std::vector<FiguresColumn> columns);

    SpectrumFiguresModel& model() { return *_model; }
    QTableView& table() { return *_table; }
    QString note_text() const;

private:
    records::Language _language;
    SpectrumFiguresModel* _model;
    QTableView* _table;
    QLabel* _note;
};

} // namespace vx::ui
