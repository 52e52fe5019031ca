#include "ui/spectrum_figures_panel.h"

#include "colour/figures.h"
#include "colour/figure_table.h"
#include "ui/ui_texts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::ui {

SpectrumFiguresPanel::SpectrumFiguresPanel(records::Language language, QWidget* parent)
    : QWidget(parent), _language(language), _model(new SpectrumFiguresModel(language, this)),
      _table(new QTableView(this)), _note(new QLabel(this))
{
    _table->setModel(_model);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_table, 1);
    layout->addWidget(_note);
    set_columns({});
}

void SpectrumFiguresPanel::set_columns(std::vector<FiguresColumn> columns)
{
    const bool lines = std::any_of(columns.begin(), columns.end(),
                                   [](const FiguresColumn& c) { return c.figures.metrics.narrow_lines; });
    const bool negative = std::any_of(columns.begin(), columns.end(),
                                      [](const FiguresColumn& c) { return c.figures.metrics.negative_values; });
    _model->set_columns(std::move(columns));
    QString note = qtext(&Texts::estimate_note, _language);
    if (lines)
        note += QStringLiteral("\n") + qtext(&Texts::narrow_lines_note, _language);
    if (negative)
        note += QStringLiteral("\n") + qtext(&Texts::negative_values_note, _language);
    _note->setText(note);
}

QString SpectrumFiguresPanel::note_text() const
{
    return _note->text();
}

} // namespace vx::ui
