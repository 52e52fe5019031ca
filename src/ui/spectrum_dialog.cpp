#include "ui/spectrum_dialog.h"

#include "records/read.h"
#include "records/record_set.h"
#include "records/record_tables.h"
#include "ui/button_delegate.h"
#include "ui/chromaticity_diagram.h"
#include "ui/dialogs.h"
#include "ui/excel_export.h"
#include "ui/spectrum_chart.h"
#include "ui/spectrum_colour_view.h"
#include "ui/spectrum_model.h"
#include "ui/spectrum_table_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace vx::ui {
namespace {
// Number and name stay in view at the left, curve switch and delete button at the right.
constexpr int TRAILING_COLUMNS = 2;
constexpr int TABLE_POINT_SIZE = 10;
// The widest name is picked by fractional widths; another one may round a pixel wider.
constexpr int NAME_ROUNDING = 1;
} // namespace

SpectrumDialog::SpectrumDialog(meter::MeterConnection& meter, const records::Identification& opened_on,
                               config::UnitCatalogue units, Language language, QWidget* parent)
    : QDialog(parent),
      _meter(meter),
      _family(*opened_on.family),
      _mode(opened_on.mode),
      _unit_numbers(opened_on.unit_numbers),
      _identity(opened_on.identity),
      _units(std::move(units)),
      _language(language),
      _model(new SpectrumModel(_family, _units, language, this)),
      _read_pool(QThreadPool::globalInstance())
{
    _model->set_unit_numbers(_unit_numbers);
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
    connect(_report_btn, &QPushButton::clicked, this, [this] { save_report(); });
    connect(_reference_btn, &QPushButton::clicked, this, [this] { import_reference(); });
    connect(_model, &SpectrumModel::curves_changed, _chart, qOverload<>(&QWidget::update));
    connect(_model, &SpectrumModel::curves_changed, this, &SpectrumDialog::show_colour);
}

SpectrumDialog::~SpectrumDialog()
{
    if (_read_worker) {
        _read_worker->cancel();
        _read_worker.reset(); // waits for the exchange in flight on the connection's device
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
    // The report's and the references' buttons narrower, so the dialog keeps its narrowest width.
    _report_btn = make_button(&Texts::report_button);
    _report_btn->setMinimumWidth(120);
    _reference_btn = make_button(&Texts::reference_button);
    _reference_btn->setMinimumWidth(120);
    layout->addLayout(bar);

    build_table();
    layout->addWidget(_table, 3);

    // The chart's row keeps room at its side for further views of the curves.
    _chart = new SpectrumChart(this);
    _chart->set_language(_language);
    _chart->set_curves(_model->shared_curves()); // rows and lines are the same curves
    _chart_row = new QHBoxLayout;
    _chart_row->addWidget(_chart, 1);
    _colour_view = new SpectrumColourView(_language, *_chart, this);
    _chart_row->addWidget(_colour_view, 1);
    layout->addLayout(_chart_row, 2);
}

void SpectrumDialog::build_table()
{
    _table = new SpectrumTableView(this);
    _table->horizontalHeader()->hide();
    _table->verticalHeader()->hide();
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delete buttons' look, as the buttons that sat in these cells had it.
    _table->setStyleSheet(QStringLiteral("QPushButton{min-height:12px;padding:0}"));
    // Text a size smaller than the window's, as the records page's column titles: 31 spectral
    // columns of titles and values then fit a 1920-pixel screen side by side.
    QFont font = _table->font();
    font.setPointSize(TABLE_POINT_SIZE);
    _table->setFont(font);
    _table->setModel(_model);
    // Screen readers name the table by the dialog's title, as the records page names its own.
    _table->setAccessibleName(qtext(&records::Texts::spectral_button, _language));
    _table->set_frozen_columns(_model->first_value_column(), TRAILING_COLUMNS);
    for (QTableView* view : {static_cast<QTableView*>(_table), _table->leading_view(), _table->trailing_view()}) {
        auto* buttons = new ButtonDelegate(view);
        view->setItemDelegate(buttons);
        connect(buttons, &ButtonDelegate::clicked, this,
                [this](const QModelIndex& index) { delete_curve(index.row()); });
        connect(view, &QTableView::doubleClicked, this,
                [this](const QModelIndex& index) { edit_name(index.row(), index.column()); });
    }
}

QString SpectrumDialog::text(TextId id) const
{
    return qtext(id, _language);
}

const SpectrumCurves& SpectrumDialog::curves() const
{
    return _model->curves();
}

void SpectrumDialog::setup_header()
{
    _model->clear();
    fit_columns();
}

void SpectrumDialog::fit_columns()
{
    // Each column as wide as the delegate measures its widest cell: the title in the header row
    // and, below it, the rows whose number, name or value reads longest, the switch and the button.
    const QStyleOptionViewItem option = [this] {
        QStyleOptionViewItem item;
        item.initFrom(_table);
        item.font = _table->font();
        return item;
    }();
    constexpr int GRID_LINE = 1;
    const auto cell_width = [&](int row, int column) {
        return _table->itemDelegate()->sizeHint(option, _model->index(row, column)).width() + GRID_LINE;
    };
    std::vector<int> needed(static_cast<std::size_t>(_model->columnCount()));
    const auto widen = [&](int row, int column, int extra = 0) {
        int& room = needed[static_cast<std::size_t>(column)];
        room = std::max(room, cell_width(row, column) + extra);
    };
    for (int column = 0; column < _model->columnCount(); ++column)
        widen(0, column);

    const SpectrumModel::WidestRows widest = _model->widest_rows(QFontMetricsF(option.font));
    for (std::size_t column = 0; column < widest.size(); ++column)
        for (int row : widest[column])
            widen(row, static_cast<int>(column), NAME_ROUNDING * (static_cast<int>(column) == _model->name_column()));
    if (_model->rowCount() > 1) {
        // The button sits inside the cell's padding, where the cell's text would.
        const int padding = cell_width(0, 0) - GRID_LINE
            - static_cast<int>(QFontMetricsF(option.font).horizontalAdvance(_model->titles().front()));
        widen(1, _model->operation_column(), padding);
    }
    _table->set_needed_widths(std::move(needed));
}

void SpectrumDialog::add_curve(const std::vector<double>& values, const QString& name)
{
    _model->append({SpectrumCurve{values, true, name}}); // throws before adding anything
    fit_columns();
    _table->scrollToBottom();
}

void SpectrumDialog::show_colour()
{
    const SpectrumCurves& curves = _model->curves();
    _colour_view->show_curves_with(_model->shared_curves(), [&curves](std::size_t i) {
        const SpectrumCurve& curve = curves[i];
        const QString number = QString::number(curve.number);
        return CurveRecord{curve.name.isEmpty() ? number : number + QStringLiteral(" ") + curve.name,
                           curve.readings.illuminance_lx, curve.readings.cct_k, curve.readings.ra,
                           curve.readings.ppfd, curve.readings.spectrum_unit};
    });
}

bool SpectrumDialog::prepare_import()
{
    if (_model->curves().empty())
        return true;
    if (dialogs().question(this, text(&Texts::tip_title), text(&Texts::import_question)))
        export_excel(); // ends at the header row alone, whatever its outcome
    else
        setup_header();
    return true;
}

void SpectrumDialog::read_records()
{
    if (_read_worker || !_meter.ready())
        return;
    prepare_import();
    _set_read_enabled(false);
    _read_progress = create_read_progress(this, _language);
    _read_worker = std::make_unique<ReadJob>(_meter.read_work(_family));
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

MoreSlices SpectrumDialog::_records_loaded(const core::ReadResult& result)
{
    _unit_numbers = result.unit_numbers;
    _mode = result.mode;
    _downloaded = _now();
    setup_header();
    _model->set_unit_numbers(_unit_numbers);

    // Every record is converted first and the table grows in one step.
    const config::ProbeTable no_probes;
    records::ProbeNamer probes(no_probes);
    const records::LoadedRead loaded = records::load_read(&_family, result, probes);
    std::optional<TextId> failure = loaded.failure;
    std::vector<SpectrumCurve> curves;
    curves.reserve(loaded.set.records.size());
    try {
        for (const records::Record& record : loaded.set.records) {
            const std::optional<records::Spectrum> spectrum = records::spectrum_of(loaded.set, record);
            if (!spectrum)
                throw records::UnsupportedLayout(_family.ui_index, _mode);
            curves.push_back(curve_of(*spectrum, qstring(record.name), colour::record_readings(loaded.set, record, _units)));
        }
    } catch (const std::exception&) {
        failure = &Texts::data_failure; // the curves before the failing record stay
    }
    try {
        _model->append(std::move(curves));
    } catch (const std::exception&) {
        failure = &Texts::data_failure; // a spectral unit the catalogue lacks: no curve at all
    }
    fit_columns();
    _table->scrollToBottom();
    if (failure)
        msg(this, _language, *failure);
    return {};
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

void SpectrumDialog::delete_curve(int row)
{
    _model->remove_curve(row); // no question asked; the numbers below stay as they are
}

void SpectrumDialog::clear_data()
{
    if (!_model->curves().empty()
        && !dialogs().question(this, text(&Texts::tip_title), text(&Texts::clear_question)))
        return;
    setup_header();
    _references.clear(); // the references go with the records they were compared with
    _chart->set_references({});
    _colour_view->diagram().set_references({});
}

void SpectrumDialog::edit_name(int row, int col)
{
    if (row <= 0 || col != _model->name_column())
        return;
    _table->view_showing(col)->edit(_model->index(row, col));
}

namespace {
ExportSource export_source(const SpectrumModel& model, const std::function<void()>& clear)
{
    // Every column but the curve and operation columns; the header row is sheet row 0 and
    // table row r is sheet row r.
    ExportSource source;
    source.has_rows = [&model] { return !model.curves().empty(); };
    source.table = [&model] {
        auto copy = std::make_shared<const SpectrumCurves>(model.curves());
        auto table = model.table_of(*copy);
        return TableSnapshot{std::move(copy), std::move(table)};
    };
    source.progress_maximum = [&model] { return model.rowCount(); };
    source.progress_offset = 1;
    source.clear = clear;
    return source;
}
} // namespace

bool SpectrumDialog::export_excel()
{
    return ExcelExport(this, _language, _now, export_source(*_model, [this] { setup_header(); })).run();
}

} // namespace vx::ui
