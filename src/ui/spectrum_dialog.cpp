#include "ui/spectrum_dialog.h"

#include "records/read.h"
#include "records/record_set.h"
#include "records/sheets.h"
#include "ui/dialogs.h"
#include "ui/excel_export.h"
#include "ui/row_widget_table.h"
#include "ui/spectrum_chart.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <variant>

namespace vx::ui {
namespace {
using records::SPECTRUM_POINTS;
} // namespace

SpectrumDialog::SpectrumDialog(core::SpectralDevice& device, ReadyQuery connected,
                               const records::FamilyProfile& family, int mode, protocol::UnitNumbers unit_numbers,
                               config::UnitCatalogue units, Language language, QWidget* parent)
    : QDialog(parent),
      _device(device),
      _connected(std::move(connected)),
      _family(family),
      _mode(mode),
      _unit_numbers(std::move(unit_numbers)),
      _units(std::move(units)),
      _language(language),
      _read_pool(QThreadPool::globalInstance())
{
    setWindowTitle(text(&Texts::spectral_button));
    if (const QScreen* where = screen()) {
        const QRect available = where->availableGeometry();
        resize(available.width(), std::max(500, available.height() - 100));
    }
    build_widgets();
    setup_header();

    connect(_read_btn, &QPushButton::clicked, this, [this] { read_records(); });
    connect(_clear_btn, &QPushButton::clicked, this, [this] { clear_data(); });
    connect(_export_btn, &QPushButton::clicked, this, [this] { export_excel(); });
    connect(_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) { edit_name(row, col); });
}

SpectrumDialog::~SpectrumDialog()
{
    // The chart is a child and outlives this body; it must not keep pointing at our list.
    _chart->reset_curves();
    if (_read_worker) {
        _read_worker->cancel();
        _read_worker.reset(); // waits for the exchange in flight; the work uses our device reference
    }
}

void SpectrumDialog::build_widgets()
{
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    const auto make_button = [this, bar](TextId label) {
        auto* button = new QPushButton(text(label), this);
        button->setMinimumSize(200, 35);
        button->setAutoDefault(false); // Enter in the table must not start a read or a clear
        bar->addWidget(button);
        return button;
    };
    _read_btn = make_button(&Texts::read_button);
    _clear_btn = make_button(&Texts::clear_button);
    _export_btn = make_button(&Texts::export_button);
    layout->addLayout(bar);

    _table = new RowWidgetTable(this); // the row widgets show only in view
    _table->horizontalHeader()->hide();
    _table->verticalHeader()->hide();
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(_table, 3);

    _chart = new SpectrumChart(this);
    _chart->set_language(_language);
    _chart->set_curves(_curves);
    layout->addWidget(_chart, 2);
}

QString SpectrumDialog::text(TextId id) const
{
    return qtext(id, _language);
}

int SpectrumDialog::data_rows() const
{
    return std::max(0, _table->rowCount() - 1);
}

int SpectrumDialog::curve_column() const
{
    return _table->columnCount() - 2;
}

int SpectrumDialog::operation_column() const
{
    return _table->columnCount() - 1;
}

QCheckBox* SpectrumDialog::all_curves_box() const
{
    return qobject_cast<QCheckBox*>(_table->cellWidget(0, curve_column()));
}

void SpectrumDialog::setup_header()
{
    QStringList titles;
    for (const std::string& title : records::spectrum_header(_family, _language))
        titles << qstring(title);
    titles << text(&Texts::curve_header) << text(&Texts::operation_header);

    _table->setColumnCount(static_cast<int>(titles.size()));
    _table->setRowCount(1); // drops every data row, keeps the header row
    for (int column = 0; column < titles.size(); ++column) {
        if (column == curve_column()) {
            auto* all = new QCheckBox(titles[column]);
            all->setChecked(true);
            connect(all, &QCheckBox::clicked, this, [this](bool checked) { all_curves(checked); });
            _table->setCellWidget(0, column, all); // replaces (and deletes) an earlier one
        } else {
            auto* item = new QTableWidgetItem(titles[column]);
            item->setTextAlignment(Qt::AlignCenter);
            _table->setItem(0, column, item);
        }
    }
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _widest_cell = 0;
    fit_column_width(QStringLiteral("700nm")); // as wide as any wavelength title
    fit_column_width(all_curves_box()->sizeHint().width());
}

void SpectrumDialog::fit_column_width(const QString& cell_text)
{
    constexpr int CELL_PADDING = 14; // the item's own padding and the grid line
    fit_column_width(_table->fontMetrics().horizontalAdvance(cell_text) + CELL_PADDING);
}

void SpectrumDialog::fit_column_width(int width)
{
    // The columns still share the table's width equally; they only stop shrinking below the
    // widest value, so a narrow screen scrolls sideways instead of cutting every value short.
    // Names and the longer titles may still be cut.
    constexpr int WIDEST_COLUMN = 160;
    if (width <= _widest_cell)
        return;
    _widest_cell = std::min(width, WIDEST_COLUMN);
    _table->horizontalHeader()->setMinimumSectionSize(_widest_cell);
}

QStringList SpectrumDialog::spectrum_texts(const std::vector<double>& values) const
{
    QStringList cells;
    for (const records::SheetCell& cell : records::spectrum_cells(values, _unit_numbers, _units))
        cells << qstring(cell.text);
    return cells;
}

void SpectrumDialog::add_curve(const std::vector<double>& values, const QString& name)
{
    // Every text first, so a unit the catalogue lacks leaves the table as it was.
    const QStringList cells = spectrum_texts(values);
    const int row = _table->rowCount();
    _table->insertRow(row);
    place_row(row, cells, SpectrumCurve{values, true, name});
    _chart->update();
    _table->scrollToBottom();
}

void SpectrumDialog::place_row(int row, const QStringList& cells, SpectrumCurve curve)
{
    int column = 0;
    _table->setItem(row, column++, new QTableWidgetItem(QString::number(row))); // not renumbered later
    if (_family.keeps_names())
        _table->setItem(row, column++, new QTableWidgetItem(curve.name));
    for (const QString& cell : cells) {
        fit_column_width(cell);
        _table->setItem(row, column++, new QTableWidgetItem(cell));
    }

    auto* shown = new QCheckBox;
    shown->setChecked(true);
    connect(shown, &QCheckBox::clicked, this, [this, shown] { toggle_curve(shown); });
    _table->setCellWidget(row, column++, shown);

    auto* remove = new QPushButton(text(&Texts::delete_button));
    remove->setStyleSheet(QStringLiteral("min-height:12px;padding:0"));
    remove->setAutoDefault(false); // Enter in the table must not delete a curve
    connect(remove, &QPushButton::clicked, this, [this, remove] { delete_curve(remove); });
    _table->setCellWidget(row, column, remove);
    if (row == 1) // the same for every row
        fit_column_width(remove->sizeHint().width());

    _curves.push_back(std::move(curve)); // the chart already draws from this list
}

void SpectrumDialog::reset_to_header()
{
    setup_header();
    _curves.clear();
    _chart->update();
}

bool SpectrumDialog::prepare_import()
{
    if (data_rows() == 0)
        return true;
    if (dialogs().question(this, text(&Texts::tip_title), text(&Texts::import_question)))
        export_excel(); // ends at the header row alone, whatever its outcome
    else
        reset_to_header();
    return true;
}

void SpectrumDialog::read_records()
{
    if (_read_worker || !_connected())
        return;
    prepare_import();
    _set_read_enabled(false);
    _read_progress = create_read_progress(this, _language);
    _read_worker = std::make_unique<ReadJob>(records::read_work(_device, _family));
    connect_read(*_read_worker, _read_progress, this);
    _read_worker->start(*_read_pool);
}

void SpectrumDialog::_set_read_enabled(bool enabled)
{
    for (QPushButton* button : {_read_btn, _clear_btn, _export_btn})
        button->setEnabled(enabled);
}

void SpectrumDialog::_read_progress_changed(qint64 value, qint64 total)
{
    update_read_progress(_read_progress, value, total);
}

void SpectrumDialog::_records_loaded(const core::ReadResult& result)
{
    _unit_numbers = result.unit_numbers;
    _mode = result.mode;
    reset_to_header();

    // Every row is converted first and the table grows in one step: inserting rows that carry
    // widgets one by one re-lays all of them each time, which grows with the square of the rows.
    const config::ProbeTable no_probes;
    records::ProbeNamer probes(no_probes);
    const records::RecordSet context{{}, &_family, _unit_numbers, _mode, {}};
    std::vector<std::pair<QStringList, SpectrumCurve>> rows;
    rows.reserve(result.records.size());
    bool failed = false;
    try {
        for (std::size_t i = 0; i < result.records.size(); ++i) {
            const std::string name = i < result.names.size() ? result.names[i] : std::string();
            const records::Record record = records::decode_record(result.records[i], name, _family, probes, 0);
            std::vector<double> values = records::spectrum_values(context, record);
            QStringList cells = spectrum_texts(values);
            rows.emplace_back(std::move(cells), SpectrumCurve{std::move(values), true, qstring(name)});
        }
    } catch (const std::exception&) {
        failed = true; // the curves before the failing record stay
    }
    _table->setRowCount(1 + static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        place_row(1 + static_cast<int>(i), rows[i].first, std::move(rows[i].second));
    _chart->update();
    _table->scrollToBottom();
    if (failed)
        msg(this, _language, &Texts::data_failure);
}

void SpectrumDialog::_read_failed(const std::exception_ptr& failure)
{
    report_read_failure(this, _language, failure);
}

void SpectrumDialog::_read_finished()
{
    close_read_progress(_read_progress);
    _read_worker.reset();
    _set_read_enabled(true);
}

void SpectrumDialog::done(int result)
{
    if (_read_worker)
        _read_worker->cancel();
    QDialog::done(result);
}

void SpectrumDialog::all_curves(bool checked)
{
    for (std::size_t k = 0; k < _curves.size(); ++k) {
        _curves[k].visible = checked;
        // A state set here is no click, so toggle_curve does not run.
        if (auto* box = qobject_cast<QCheckBox*>(_table->cellWidget(static_cast<int>(k) + 1, curve_column())))
            box->setChecked(checked);
    }
    _chart->update();
}

void SpectrumDialog::toggle_curve(QCheckBox* box)
{
    for (int row = 1; row < _table->rowCount(); ++row) {
        if (_table->cellWidget(row, curve_column()) == box) {
            _curves.at(static_cast<std::size_t>(row - 1)).visible = box->isChecked();
            break;
        }
    }
    _chart->update();
}

void SpectrumDialog::delete_curve(QPushButton* button)
{
    for (int row = 1; row < _table->rowCount(); ++row) {
        if (_table->cellWidget(row, operation_column()) == button) {
            _table->removeRow(row); // deletes the button: nothing below may touch it
            _curves.erase(_curves.begin() + (row - 1));
            break;
        }
    }
    _chart->update();
}

void SpectrumDialog::clear_data()
{
    if (data_rows() > 0
        && !dialogs().question(this, text(&Texts::tip_title), text(&Texts::clear_question)))
        return;
    reset_to_header();
}

void SpectrumDialog::edit_name(int row, int col)
{
    if (!_family.keeps_names() || row <= 0 || col != 1)
        return;
    if (QTableWidgetItem* item = _table->item(row, col))
        _table->editItem(item);
}

namespace {
ExportSource export_source(SpectrumDialog& dialog, const std::function<void()>& clear)
{
    QTableWidget* table = dialog.table();
    // Every column but the Curve and Operation columns; table row r goes to sheet row r.
    const auto exported_columns = [table] { return table->columnCount() - 2; };
    ExportSource source;
    source.has_rows = [table] { return table->rowCount() > 1; };
    source.sheet = [table, exported_columns] {
        records::Sheet sheet;
        for (const records::SheetCell& title : table_row_cells(*table, 0, exported_columns()))
            sheet.header.push_back(title.text);
        for (int row = 1; row < table->rowCount(); ++row)
            sheet.rows.push_back(table_row_cells(*table, row, exported_columns()));
        return sheet;
    };
    source.progress_maximum = [table] { return table->rowCount(); };
    source.progress_offset = 1;
    source.clear = clear;
    return source;
}
} // namespace

bool SpectrumDialog::export_excel()
{
    return ExcelExport(this, _language, _now, export_source(*this, [this] { reset_to_header(); })).run();
}

bool SpectrumDialog::export_failed()
{
    return ExcelExport(this, _language, _now, export_source(*this, [this] { reset_to_header(); })).failed();
}

} // namespace vx::ui
