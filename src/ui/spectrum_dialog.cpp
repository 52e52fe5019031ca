#include "ui/spectrum_dialog.h"

#include "core/read_work.h"
#include "protocol/record_values.h"
#include "ui/dialogs.h"
#include "ui/excel_export.h"
#include "ui/layouts.h"
#include "ui/page_texts.h"
#include "ui/row_widget_table.h"
#include "ui/spectrum_chart.h"
#include "ui/value_text.h"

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
// The dialog's own texts; the buttons, questions and failures read as on the records page.
constexpr Bilingual NUMBER_HEADER{"序号", "NO"};
constexpr Bilingual NAME_HEADER{NAME_HEADER_CN, NAME_HEADER_EN};
constexpr Bilingual CURVE_HEADER{"曲线", "Curve"};
constexpr Bilingual OPERATION_HEADER{OPERATION_HEADER_CN, OPERATION_HEADER_EN};
using page_texts::CLEAR_BUTTON;
using page_texts::CLEAR_QUESTION;
using page_texts::DATA_FAILURE;
using page_texts::DELETE_BUTTON;
using page_texts::EXPORT_BUTTON;
using page_texts::IMPORT_QUESTION;
using page_texts::QUESTION_TITLE;
using page_texts::READ_BUTTON;
constexpr Bilingual WINDOW_TITLE = page_texts::SPECTRAL_BUTTON;

constexpr int PPFD_MODE = 1;
constexpr int NAMED_FAMILY = 4; // the only family with names that reaches this dialog
constexpr int FIRST_WAVELENGTH = 400;
constexpr int WAVELENGTH_STEP = 10;

// The 31 spectral values of a record; a sentinel in a spectral slot counts as 0.
std::vector<double> spectrum_of(const std::vector<std::uint8_t>& record, int start, bool chinese)
{
    const std::vector<protocol::Value> values = protocol::record_floats(record, chinese);
    std::vector<double> spectrum(SPECTRUM_POINTS, 0.0);
    for (int j = 0; j < SPECTRUM_POINTS; ++j)
        if (const auto* number = std::get_if<double>(&values.at(static_cast<std::size_t>(start + j))))
            spectrum[static_cast<std::size_t>(j)] = *number;
    return spectrum;
}
} // namespace

int spectrum_start_slot(int ui_index, int mode)
{
    return (ui_index == 1 || ui_index == 4) && mode == PPFD_MODE ? 0 : 15;
}

SpectrumUnitError::SpectrumUnitError(int unit_index)
    : std::runtime_error("no catalogue unit for spectral unit index " + std::to_string(unit_index))
{
}

SpectrumDialog::SpectrumDialog(core::SpectralDevice& device, ReadyQuery connected, int ui_index, int mode,
                               protocol::UnitNumbers unit_numbers, config::UnitCatalogue units, bool chinese,
                               QWidget* parent)
    : QDialog(parent),
      _device(device),
      _connected(std::move(connected)),
      _ui_index(ui_index),
      _mode(mode),
      _unit_numbers(std::move(unit_numbers)),
      _units(std::move(units)),
      _chinese(chinese),
      _read_pool(QThreadPool::globalInstance())
{
    setWindowTitle(text(WINDOW_TITLE.cn, WINDOW_TITLE.en));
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
    const auto make_button = [this, bar](const Bilingual& label) {
        auto* button = new QPushButton(text(label.cn, label.en), this);
        button->setMinimumSize(200, 35);
        button->setAutoDefault(false); // Enter in the table must not start a read or a clear
        bar->addWidget(button);
        return button;
    };
    _read_btn = make_button(READ_BUTTON);
    _clear_btn = make_button(CLEAR_BUTTON);
    _export_btn = make_button(EXPORT_BUTTON);
    layout->addLayout(bar);

    _table = new RowWidgetTable(this); // the row widgets show only in view
    _table->horizontalHeader()->hide();
    _table->verticalHeader()->hide();
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(_table, 3);

    _chart = new SpectrumChart(this);
    _chart->set_chinese(_chinese);
    _chart->set_curves(_curves);
    layout->addWidget(_chart, 2);
}

QString SpectrumDialog::text(const char* cn, const char* en) const
{
    return QString::fromUtf8(_chinese ? cn : en);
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
    QStringList titles{text(NUMBER_HEADER.cn, NUMBER_HEADER.en)};
    if (_ui_index == NAMED_FAMILY)
        titles << text(NAME_HEADER.cn, NAME_HEADER.en);
    for (int j = 0; j < SPECTRUM_POINTS; ++j)
        titles << QString::number(FIRST_WAVELENGTH + WAVELENGTH_STEP * j) + QStringLiteral("nm");
    titles << text(CURVE_HEADER.cn, CURVE_HEADER.en) << text(OPERATION_HEADER.cn, OPERATION_HEADER.en);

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
    if (values.size() != SPECTRUM_POINTS)
        throw std::invalid_argument("a spectrum holds 31 values");
    QStringList cells;
    for (int j = 0; j < SPECTRUM_POINTS; ++j) {
        const config::Unit* unit = unit_for(SPECTRUM_UNIT_INDEX + j, _unit_numbers, _units);
        if (!unit)
            throw SpectrumUnitError(SPECTRUM_UNIT_INDEX + j);
        cells << value_text(values[static_cast<std::size_t>(j)], unit->decimals);
    }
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
    if (_ui_index == NAMED_FAMILY)
        _table->setItem(row, column++, new QTableWidgetItem(curve.name));
    for (const QString& cell : cells) {
        fit_column_width(cell);
        _table->setItem(row, column++, new QTableWidgetItem(cell));
    }

    auto* shown = new QCheckBox;
    shown->setChecked(true);
    connect(shown, &QCheckBox::clicked, this, [this, shown] { toggle_curve(shown); });
    _table->setCellWidget(row, column++, shown);

    auto* remove = new QPushButton(text(DELETE_BUTTON.cn, DELETE_BUTTON.en));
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
    if (dialogs().question(this, text(QUESTION_TITLE.cn, QUESTION_TITLE.en), text(IMPORT_QUESTION.cn, IMPORT_QUESTION.en)))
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
    _read_progress = create_read_progress(this, _chinese);
    _read_worker = std::make_unique<ReadJob>(core::make_read_work(_device, _ui_index));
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
    const int start = spectrum_start_slot(_ui_index, _mode);
    std::vector<std::pair<QStringList, SpectrumCurve>> rows;
    rows.reserve(result.records.size());
    bool failed = false;
    try {
        for (std::size_t i = 0; i < result.records.size(); ++i) {
            const QString name = i < result.names.size() ? QString::fromStdString(result.names[i]) : QString();
            std::vector<double> values = spectrum_of(result.records[i], start, _chinese);
            QStringList cells = spectrum_texts(values);
            rows.emplace_back(std::move(cells), SpectrumCurve{std::move(values), true, name});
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
        msg(this, _chinese, QString::fromUtf8(DATA_FAILURE.cn), QString::fromUtf8(DATA_FAILURE.en));
}

void SpectrumDialog::_read_failed(const std::exception_ptr& failure)
{
    report_read_failure(this, _chinese, failure);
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
        && !dialogs().question(this, text(QUESTION_TITLE.cn, QUESTION_TITLE.en), text(CLEAR_QUESTION.cn, CLEAR_QUESTION.en)))
        return;
    reset_to_header();
}

void SpectrumDialog::edit_name(int row, int col)
{
    if (_ui_index != NAMED_FAMILY || row <= 0 || col != 1)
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
    source.header = [table, exported_columns] { return table_row_texts(*table, 0, exported_columns()); };
    source.rows = [table, exported_columns] {
        std::vector<QStringList> rows;
        for (int row = 1; row < table->rowCount(); ++row)
            rows.push_back(table_row_texts(*table, row, exported_columns()));
        return rows;
    };
    source.progress_maximum = [table] { return table->rowCount(); };
    source.progress_offset = 1;
    source.clear = clear;
    return source;
}
} // namespace

bool SpectrumDialog::export_excel()
{
    return ExcelExport(this, _chinese, _now, export_source(*this, [this] { reset_to_header(); })).run();
}

bool SpectrumDialog::export_failed()
{
    return ExcelExport(this, _chinese, _now, export_source(*this, [this] { reset_to_header(); })).failed();
}

} // namespace vx::ui
