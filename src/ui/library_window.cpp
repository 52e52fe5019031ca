/*
 * Puts one open library behind a table, with a row of filters above it and actions on the selected
 * rows below. A change in a filter field restarts a short timer, and its timeout gathers the
 * fields into one RecordFilter for the model, which supplies the table's rows. The actions take
 * record ids from the selection, work on the library directly and, where they change records, have
 * the model read again. Most of this runs through guarded, which turns exceptions into a message
 * box, while the summary line reports its own failures. The model refers to the library without
 * owning it, so the two have to be replaced together and in the right order.
 */
#include "ui/library_window.h"

#include "export/formats.h"
#include "library/library_error.h"
#include "library/library_location.h"
#include "library/library_table.h"
#include "records/family_profiles.h"
#include "records/record_tables.h"
#include "ui/dialogs.h"
#include "ui/excel_export.h"
#include "ui/library_keeper.h"
#include "ui/library_model.h"
#include "ui/library_settings.h"
#include "ui/remembered_choices.h"
#include "ui/spectrum_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <set>

namespace vx::ui {
namespace {

constexpr int FILTER_DELAY_MS = 250; // typing in a filter field waits for a pause

// Counts in steps of 1024 with one decimal, so 1536 bytes read "1.5 kB". The C locale keeps the
// number's form the same whatever the system's locale is.
QString size_text(std::int64_t bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

// The library is opened in the initializer list, so a place that cannot be used throws before any
// widget exists. The order in the body matters: build_ui hands the model to the table, retitle
// writes to the widgets build_ui made, and update_summary needs both the model and the label.
LibraryWindow::LibraryWindow(const QString& location, meter::MeterConnection& meter, const config::UnitCatalogue& units,
                             const config::ProbeTable& probes, Language language, QWidget* parent)
    : QWidget(parent, Qt::Window),
      _library(std::make_unique<library::Library>(library::parse_location(location))),
      _connection(meter),
      _units(units),
      _probes(probes),
      _language(language)
{
    // Closing the window hides it and leaves the object alive, so its owner can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    _model = new LibraryModel(*_library, _units, _probes, _language, this);
    build_ui();
    retitle();
    update_summary();
}

LibraryWindow::~LibraryWindow() = default;

// Creates the widgets without their texts, which retitle fills in. The filter signals are
// connected near the end, after the fields have their first values, so building the window does
// not itself start the filter timer.
void LibraryWindow::build_ui()
{
    auto* root = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    _meter_label = new QLabel(this);
    _meter = new QLineEdit(this);
    _meter->setMaximumWidth(140);
    _family_label = new QLabel(this);
    _family = new QComboBox(this);
    // The entry for all families carries 0, which apply_filter takes as no family filter. It must
    // stay at index 0, where retitle writes its text.
    _family->addItem(QString(), 0);
    for (const records::FamilyProfile& family : records::family_profiles()) {
        _family->addItem(QString::number(family.ui_index), family.ui_index);
    }
    _since_on = new QCheckBox(this);
    _since = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    _until_on = new QCheckBox(this);
    _until = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* edit : {_since, _until}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    _text_label = new QLabel(this);
    _text = new QLineEdit(this);
    _tag_label = new QLabel(this);
    _tag = new QLineEdit(this);
    // The element type is spelled out because the list mixes widget classes, from which no common
    // type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{_meter_label, _meter, _family_label, _family, _since_on, _since,
                                                      _until_on, _until, _text_label, _text, _tag_label, _tag}) {
        filters->addWidget(w);
    }
    root->addLayout(filters);

    _table = new QTableView(this);
    _table->setModel(_model);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Download order at first, as the library lists it.
    _table->horizontalHeader()->setSortIndicator(LibraryModel::downloaded_column, Qt::AscendingOrder);
    // Turning sorting on sorts the model at once by the header's indicator, which is why the
    // indicator is set beforehand.
    _table->setSortingEnabled(true);
    _table->horizontalHeader()->setSortIndicatorShown(true);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    _table->verticalHeader()->setDefaultSectionSize(_table->fontMetrics().height() + 8);
    root->addWidget(_table, 1);

    auto* actions = new QHBoxLayout;
    _summary = new QLabel(this);
    actions->addWidget(_summary, 1);
    _word = new QLineEdit(this);
    _word->setMinimumWidth(200);
    actions->addWidget(_word);
    _spectra_btn = new QPushButton(this);
    _export_btn = new QPushButton(this);
    _tag_btn = new QPushButton(this);
    _note_btn = new QPushButton(this);
    _delete_btn = new QPushButton(this);
    _check_btn = new QPushButton(this);
    _settings_btn = new QPushButton(this);
    for (QPushButton* b : {_spectra_btn, _export_btn, _tag_btn, _note_btn, _delete_btn, _check_btn, _settings_btn}) {
        b->setMinimumSize(120, 35);
        actions->addWidget(b);
    }
    root->addLayout(actions);

    _filter_delay = new QTimer(this);
    _filter_delay->setSingleShot(true);
    _filter_delay->setInterval(FILTER_DELAY_MS);
    connect(_filter_delay, &QTimer::timeout, this, &LibraryWindow::apply_filter);
    // Starting a running timer begins its wait again, so a burst of changes gives one query. With
    // keys at 0, 100 and 200 ms, the filter is applied once, at about 450 ms.
    const auto later = [this] { _filter_delay->start(); };
    for (QLineEdit* edit : {_meter, _text, _tag}) {
        connect(edit, &QLineEdit::textChanged, this, later);
    }
    connect(_family, &QComboBox::currentIndexChanged, this, later);
    for (QCheckBox* box : {_since_on, _until_on}) {
        connect(box, &QCheckBox::toggled, this, later);
    }
    for (QDateEdit* edit : {_since, _until}) {
        connect(edit, &QDateEdit::dateChanged, this, later);
    }
    connect(_spectra_btn, &QPushButton::clicked, this, &LibraryWindow::show_spectra);
    connect(_export_btn, &QPushButton::clicked, this, &LibraryWindow::export_selected);
    connect(_tag_btn, &QPushButton::clicked, this, &LibraryWindow::tag_selected);
    connect(_note_btn, &QPushButton::clicked, this, &LibraryWindow::note_selected);
    connect(_delete_btn, &QPushButton::clicked, this, &LibraryWindow::delete_selected);
    connect(_check_btn, &QPushButton::clicked, this, &LibraryWindow::check_library);
    connect(_settings_btn, &QPushButton::clicked, this, &LibraryWindow::open_settings);
    resize(1200, 700);
}

// Sets the fixed texts in the current language, both at construction and on a language change. The
// summary is not among them, since it holds counts, so update_summary has to follow.
void LibraryWindow::retitle()
{
    setWindowTitle(qtext(&Texts::library_window_title, _language));
    _meter_label->setText(qtext(&Texts::library_serial_column, _language));
    _family_label->setText(qtext(&Texts::library_family_label, _language));
    _family->setItemText(0, qtext(&Texts::library_all_families, _language));
    _since_on->setText(qtext(&Texts::library_since_label, _language));
    _until_on->setText(qtext(&Texts::library_until_label, _language));
    _text_label->setText(qtext(&Texts::library_text_label, _language));
    _tag_label->setText(qtext(&Texts::library_tags_column, _language));
    _tag->setPlaceholderText(qtext(&Texts::library_tag_hint, _language));
    _word->setPlaceholderText(qtext(&Texts::library_word_hint, _language));
    _spectra_btn->setText(qtext(&Texts::spectral_button, _language));
    _export_btn->setText(qtext(&Texts::library_export_button, _language));
    _tag_btn->setText(qtext(&Texts::library_tag_button, _language));
    _note_btn->setText(qtext(&Texts::library_note_button, _language));
    _delete_btn->setText(qtext(&Texts::delete_button, _language));
    _check_btn->setText(qtext(&Texts::library_check_button, _language));
    _settings_btn->setText(qtext(&Texts::library_settings_button, _language));
}

// `_language` changes first because retitle, the model's update and any failure message read it.
void LibraryWindow::set_language(Language language)
{
    _language = language;
    retitle();
    guarded([this] { _model->set_language(_language); });
    update_summary();
}

void LibraryWindow::refresh()
{
    guarded([this] { _model->reload(); });
    update_summary();
}

// Builds the filter from nothing each time, so a field that is empty or switched off leaves its
// condition unset and no earlier value lingers.
void LibraryWindow::apply_filter()
{
    library::RecordFilter filter;
    bool ok = false;
    // Text that is not a whole number in the range of uint, the empty field included, leaves `ok`
    // false and sets no meter condition.
    const uint serial = _meter->text().trimmed().toUInt(&ok);
    if (ok) {
        filter.serial_number = serial;
    }
    if (const int family = _family->currentData().toInt(); family > 0) {
        filter.family = family;
    }
    if (_since_on->isChecked()) {
        filter.since = _since->date().startOfDay();
    }
    if (_until_on->isChecked()) {
        // The end of the day is taken so that the chosen last day counts in full: with the same
        // date in both fields, the range covers that whole day.
        filter.until = _until->date().endOfDay();
    }
    filter.text = _text->text().trimmed().toStdString();
    // Commas separate the tags, and blank pieces are dropped: "a, ,b" gives the two tags "a" and
    // "b".
    for (const QString& tag : _tag->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!tag.trimmed().isEmpty()) {
            filter.tags.push_back(tag.trimmed().toStdString());
        }
    }
    guarded([this, &filter] { _model->set_filter(filter); });
    update_summary();
}

// Shows, in this order, the rows passing the filter, the records in the whole library and its
// size. A LibraryError goes into the label instead of a box, so a failure already reported by
// guarded does not bring up a second box when this runs after it.
void LibraryWindow::update_summary()
{
    try {
        const library::LibraryStats stats = _library->stats();
        _summary->setText(qtext(&Texts::library_summary, _language)
                              .arg(_model->size())
                              .arg(stats.records)
                              .arg(size_text(stats.bytes)));
    } catch (const library::LibraryError& error) {
        _summary->setText(QString::fromStdString(error.text(_language)));
    }
}

// Gives the ids in the order of the rows on screen, whatever order they were selected in, because
// the set sorts the row numbers: rows picked as 7, 2, 5 come out as 2, 5, 7. show_spectra relies
// on this for its first record.
std::vector<std::int64_t> LibraryWindow::selected_ids() const
{
    std::set<int> rows;
    for (const QModelIndex& index : _table->selectionModel()->selectedRows()) {
        rows.insert(index.row());
    }
    std::vector<std::int64_t> ids;
    for (int row : rows) {
        ids.push_back(_model->id(row));
    }
    return ids;
}

std::vector<library::StoredRecord> LibraryWindow::selected_records() const
{
    const std::vector<std::int64_t> ids = selected_ids();
    return _library->records(ids);
}

// Matches by id and not by row number, since a record may stand in another row after the reload.
// Ids that no longer pass the filter drop out of the selection.
void LibraryWindow::reload_keeping(const std::vector<std::int64_t>& ids)
{
    _model->reload();
    const std::set<std::int64_t> kept(ids.begin(), ids.end());
    QItemSelection selection;
    for (int row = 0; row < _model->rowCount(); ++row) {
        if (kept.count(_model->id(row))) {
            // The range spans every column because selectedRows, which selected_ids uses, returns
            // just the rows selected in full.
            selection.select(_model->index(row, 0), _model->index(row, _model->columnCount() - 1));
        }
    }
    // One call for the whole selection replaces the old one in a single step instead of once per
    // row.
    _table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// A throw skips the rest of `change`, but the caller goes on after guarded returns, so steps
// placed behind it, such as update_summary, run after a failure too. A LibraryError is shown in
// the window's language, other standard exceptions with their own text.
void LibraryWindow::guarded(const std::function<void()>& change)
{
    try {
        change();
    } catch (const library::LibraryError& error) {
        msg(this, _language, QString::fromStdString(error.text(_language)));
    } catch (const std::exception& error) {
        msg(this, _language, QString::fromUtf8(error.what()));
    }
}

// Takes the topmost selected record as the pattern, draws those that share its family, mode and
// unit numbers, and leaves the others out without a message.
void LibraryWindow::show_spectra()
{
    guarded([this] {
        const auto chosen = selected_records();
        if (chosen.empty()) {
            return;
        }
        // The spectral view draws records of one layout: those like the first one selected.
        const library::StoredRead& first = *chosen.front().read;
        // `first` points into a record held by `chosen`, so `chosen` has to live until the last
        // use of `first`.
        const records::FamilyProfile* family = records::find_family(first.meter.family);
        if (!family || !family->has_spectrum()) {
            msg(this, _language, &Texts::library_no_spectrum);
            return;
        }
        std::vector<library::StoredRecord> alike;
        for (const library::StoredRecord& record : chosen) {
            if (record.read->meter.family == first.meter.family && record.read->mode == first.mode &&
                record.read->unit_numbers == first.unit_numbers) {
                alike.push_back(record);
            }
        }
        const records::RecordSet set = library::record_set_of(first, alike, _probes);
        records::Identification shown;
        shown.identity = set.identity;
        shown.family = family;
        shown.unit_numbers = first.unit_numbers;
        shown.mode = first.mode;
        auto* dialog = new SpectrumDialog(_connection, shown, _units, _language, this);
        // open() returns at once and the dialog outlives this method, so it is set to delete
        // itself when closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        for (const records::Record& record : set.records) {
            const auto spectrum = records::spectrum_of(set, record);
            if (!spectrum) {
                throw records::UnsupportedLayout(set.family->ui_index, set.mode);
            }
            dialog->add_curve(spectrum->shown_values(), QString::fromStdString(record.name));
        }
        dialog->open();
    });
}

// Asks for the file after reading the records, so an empty selection brings up no dialog, and a
// cancelled dialog, seen as an empty name, writes nothing.
void LibraryWindow::export_selected()
{
    guarded([this] {
        std::vector<library::StoredRecord> chosen = selected_records();
        if (chosen.empty()) {
            return;
        }
        QString filter;
        // The library's table holds the records' readings; its spectra are not written from here.
        const QString name = dialogs().save_file(
            this, qtext(&Texts::export_caption, _language),
            QDir(export_folder()).filePath(proposed_file_name(QDateTime::currentDateTime())),
            qstring(exports::dialog_filters(exports::Listed::records_table)), &filter);
        if (name.isEmpty()) {
            return;
        }
        // The format follows the filter picked in the dialog, which save_file leaves in `filter`;
        // the suffix is settled after that, from the format found.
        const exports::ExportFormat& format = exports::format_by_filter(filter.toStdString());
        const QString file = with_suffix(name, format);
        // Has its own handler so that a failure while building the table or writing the file is
        // reported as a failed export, with the cause in brackets. The return also keeps the
        // folder from being remembered.
        try {
            const library::LibraryTable table(chosen, {_units, _probes}, _language);
            format.save(table, std::filesystem::path(file.toStdU16String()));
        } catch (const std::exception& error) {
            msg(this, _language, qtext(&Texts::library_export_failed, _language) + QStringLiteral(" (") +
                                     QString::fromUtf8(error.what()) + QStringLiteral(")"));
            return;
        }
        remember_export_folder(file);
        msg(this, _language, &Texts::export_success);
    });
}

// Checks the selection before the tag, so a press with nothing selected stays silent even when the
// word is not a valid tag.
void LibraryWindow::tag_selected()
{
    const QString tag = _word->text().trimmed();
    guarded([this, &tag] {
        const auto ids = selected_ids();
        if (ids.empty()) {
            return;
        }
        if (!library::is_valid_tag(tag.toStdString())) {
            msg(this, _language, &Texts::library_bad_tag);
            return;
        }
        _library->add_tag(ids, tag.toStdString());
        // Reloading with the same ids selected lets the user give these records a further tag or a
        // note straight away.
        reload_keeping(ids);
    });
    update_summary();
}

void LibraryWindow::note_selected()
{
    guarded([this] {
        const auto ids = selected_ids();
        if (ids.empty()) {
            return;
        }
        // The note is passed on as typed, spaces included, unlike a tag, which is trimmed and
        // checked first.
        _library->set_note(ids, _word->text().toStdString());
        reload_keeping(ids);
    });
}

// The ids are gathered before the question, so exactly the records counted in it are removed. With
// nothing selected, the condition ends at its first half and no question is asked.
void LibraryWindow::delete_selected()
{
    guarded([this] {
        const auto ids = selected_ids();
        if (ids.empty() ||
            !dialogs().question(this, qtext(&Texts::tip_title, _language),
                                qtext(&Texts::library_delete_question, _language).arg(ids.size()))) {
            return;
        }
        _library->remove(ids);
        _model->reload();
    });
    update_summary();
}

// Lists at most ten problems to keep the box readable; with 25 found, the first ten are shown.
void LibraryWindow::check_library()
{
    guarded([this] {
        const auto problems = _library->check();
        if (problems.empty()) {
            msg(this, _language, &Texts::library_check_ok);
            return;
        }
        QString text = qtext(&Texts::library_damaged, _language);
        for (std::size_t i = 0; i < problems.size() && i < 10; ++i) {
            text += QLatin1Char('\n') + QString::fromStdString(problems[i]);
        }
        msg(this, _language, text);
    });
}

// Returns while the dialog is still open. The pointer is good until the dialog closes, because it
// then deletes itself.
LibrarySettings* LibraryWindow::open_settings()
{
    auto* settings = new LibrarySettings(_language, {}, this);
    settings->setAttribute(Qt::WA_DeleteOnClose);
    // Runs after the dialog has stored its settings, on each OK, even if the place is unchanged.
    // If the place cannot be opened now, guarded reports it and the window keeps its present
    // library.
    connect(settings, &QDialog::accepted, this, [this] {
        guarded([this] { use_library_at(library_location()); });
        update_summary();
    });
    settings->open();
    return settings;
}

// Opens the new library before touching anything, so a throw there leaves the window as it was.
// From then on the order keeps the references valid: the table leaves the old model before that is
// deleted, and the old model goes before the library it refers to.
void LibraryWindow::use_library_at(const QString& location)
{
    auto opened = std::make_unique<library::Library>(library::parse_location(location));
    // The model refers to the Library object itself, which stays at the same address when the
    // unique_ptr is moved into `_library` below.
    auto* model = new LibraryModel(*opened, _units, _probes, _language, this);
    QItemSelectionModel* old_selection = _table->selectionModel();
    _table->setModel(model);
    // setModel gives the view a new selection model but does not delete the former one, so that is
    // done here.
    delete old_selection;
    delete _model;
    _model = model;
    _library = std::move(opened);
    const QHeaderView* header = _table->horizontalHeader();
    // The new model has not been sorted yet, while the header still shows the user's choice, so
    // that choice is applied again. `_model` must already be the new one for apply_filter, which
    // then carries the filter fields over.
    _table->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    apply_filter();
}

} // namespace vx::ui
