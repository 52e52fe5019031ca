#include "ui/records_page.h"

#include "ui/button_delegate.h"
#include "ui/dialogs.h"
#include "ui/opaque_table_view.h"
#include "ui/read_procedure.h"
#include "ui/records_model.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <QVBoxLayout>

namespace vx::ui {

namespace {
template <class Load>
auto load_table(Load load, const char* file, std::vector<config::ConfigError>& errors) -> decltype(load())
{
    try {
        return load();
    } catch (const config::ConfigError& e) {
        errors.push_back(e);
    } catch (const std::exception& e) {
        errors.emplace_back(config::resource_dir() / "config" / file, std::nullopt, e.what());
    }
    return {};
}

PageTables load_page_tables(std::vector<config::ConfigError>& errors)
{
    PageTables tables;
    const std::size_t before = errors.size();
    tables.units = load_table([] { return config::load_units(); }, "unitno", errors);
    if (tables.units.empty() && errors.size() == before) {
        // A file without a single unit loads without fault, yet every value would then show
        // unrounded and every unit unknown: the user hears of it as of a broken file.
        errors.emplace_back(config::resource_dir() / "config" / "unitno", std::nullopt,
                            "holds no units: values are shown unrounded and units as (?)");
    }
    tables.probes = load_table([] { return config::load_probes(); }, "probeno", errors);
    return tables;
}
} // namespace

RecordsPage::RecordsPage(meter::MeterConnection& meter, QWidget* parent)
    : RecordsPage(meter, PageTables{}, parent)
{
    PageTables tables = load_page_tables(_load_errors);
    _units = std::move(tables.units);
    _probes = std::move(tables.probes);
    _model->set_units(_units);
}

RecordsPage::RecordsPage(meter::MeterConnection& meter, PageTables tables, QWidget* parent)
    : QWidget(parent),
      _meter(meter),
      _now([] { return QDateTime::currentDateTime(); }),
      _units(std::move(tables.units)),
      _probes(std::move(tables.probes)),
      _read_pool(QThreadPool::globalInstance())
{
    build_ui();
    connect(&_meter, &meter::MeterConnection::identified, this, &RecordsPage::show_meter);
    connect(&_meter, &meter::MeterConnection::forgotten, this, &RecordsPage::forget_meter);
    if (_meter.meter())
        show_meter();
}

RecordsPage::~RecordsPage()
{
    // A read still running uses the device: stop it and wait for its work to return, so nothing
    // of this page is left behind on the pool thread.
    _read_worker.reset();
}

void RecordsPage::build_ui()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    _info_box = new QGroupBox(this);
    auto* grid = new QGridLayout(_info_box);
    _sn_label = new QLabel(_info_box);
    _sn = new QLineEdit(_info_box);
    _ver_label = new QLabel(_info_box);
    _ver = new QLineEdit(_info_box);
    for (QLineEdit* field : {_sn, _ver}) {
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignCenter);
    }
    grid->addWidget(_sn_label, 0, 0);
    grid->addWidget(_sn, 0, 1);
    grid->addWidget(_ver_label, 0, 2);
    grid->addWidget(_ver, 0, 3);
    top->addWidget(_info_box);
    top->addStretch();

    _read_btn = new QPushButton(this);
    _clear_btn = new QPushButton(this);
    _export_btn = new QPushButton(this);
    _spectral_btn = new QPushButton(this);
    for (QPushButton* button : {_read_btn, _clear_btn, _export_btn, _spectral_btn}) {
        button->setMinimumSize(200, 35);
        // The page sits in a dialog: Enter in the table must not press a button (a read asks to
        // save and empties the table).
        button->setAutoDefault(false);
        top->addWidget(button);
    }

    _model = new RecordsModel(_units, this);
    _table = new OpaqueTableView(this);
    _table->setModel(_model);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The delete buttons' look: the delegate paints them as this rule's push buttons.
    _table->setStyleSheet(QStringLiteral("QPushButton{min-height:12px;padding:0px}"));
    auto* buttons = new ButtonDelegate(_table);
    _table->setItemDelegate(buttons);
    root->addWidget(_table);

    connect(_read_btn, &QPushButton::clicked, this, [this] { read_records(); });
    connect(_clear_btn, &QPushButton::clicked, this, [this] { clear_records(); });
    connect(_export_btn, &QPushButton::clicked, this, [this] { export_excel(); });
    connect(_spectral_btn, &QPushButton::clicked, this, [this] { open_spectrum(); });
    connect(_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { edit_name(index.row(), index.column()); });
    connect(buttons, &ButtonDelegate::clicked, this, [this](const QModelIndex& index) { delete_row(index.row()); });

    retitle();
}

void RecordsPage::retitle()
{
    _info_box->setTitle(qtext(&Texts::info_box, _language));
    _sn_label->setText(qtext(&Texts::sn_label, _language));
    _ver_label->setText(qtext(&Texts::version_label, _language));
    _read_btn->setText(qtext(&Texts::read_button, _language));
    _clear_btn->setText(qtext(&Texts::clear_button, _language));
    _export_btn->setText(qtext(&Texts::export_button, _language));
    _spectral_btn->setText(qtext(&Texts::spectral_button, _language));
}

void RecordsPage::set_language(Language language)
{
    _language = language;
    retitle();
    update_headers();
    // Cells read the language when drawn: no-flicker cells and delete buttons follow it, and no
    // record or probe name can change, whatever it reads.
    _model->set_language(language);
}

void RecordsPage::delete_row(int row)
{
    _model->remove_row(row);
}

void RecordsPage::clear_records()
{
    if (_model->rowCount() == 0)
        return;
    if (dialogs().question(this, qtext(&Texts::tip_title, _language), qtext(&Texts::clear_question, _language)))
        remove_all_rows();
}

void RecordsPage::remove_all_rows()
{
    _model->clear();
}

void RecordsPage::edit_name(int row, int col)
{
    if (!family() || !family()->keeps_names() || col != 0)
        return;
    const QModelIndex index = _model->index(row, col);
    if (index.isValid())
        _table->edit(index);
}

QProgressDialog* RecordsPage::read_progress() const
{
    return _read_progress;
}

} // namespace vx::ui
