#pragma once
// The measurement library in a window of its own, beside the main window (which stays as it
// is): the kept records filtered by meter, family, date range, name or note and tag, sorted by
// any kept column, with the records table's cells; the selected records shown in the spectral
// view, exported in any format, tagged, noted or deleted (after a question). Its foot says how
// many records the library holds and how large it is.
#include "config/tables.h"
#include "meter/meter_connection.h"
#include "library/library.h"
#include "ui/ui_texts.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace vx::ui {

class LibraryModel;
class LibrarySettings;

class LibraryWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the library at `location`; throws LibraryError when it cannot be used (the caller
    // says so; the main window works on without it).
    LibraryWindow(const QString& location, meter::MeterConnection& meter, const config::UnitCatalogue& units,
                  const config::ProbeTable& probes, Language language, QWidget* parent = nullptr);
    ~LibraryWindow() override;

    void set_language(Language language);
    // Reads the library again (another program may have added to it).
    void refresh();

    LibraryModel* model() const { return _model; }
    QTableView* table() const { return _table; }
    QLabel* summary() const { return _summary; }
    QLineEdit* word_field() const { return _word; }

    // What the buttons do, on the selected records.
    void show_spectra();
    void export_selected();
    void tag_selected();
    void note_selected();
    void delete_selected();
    void check_library();
    // The settings dialog; once it took a new place, the window shows the library there.
    LibrarySettings* open_settings();
    // Shows the library at `location` with the filters as they are; throws LibraryError and
    // keeps the library shown so far when it cannot be used.
    void use_library_at(const QString& location);

private:
    void build_ui();
    void retitle();
    void apply_filter();
    void update_summary();
    std::vector<std::int64_t> selected_ids() const;
    std::vector<library::StoredRecord> selected_records() const;
    // Reads the library again with the records of `ids` still selected.
    void reload_keeping(const std::vector<std::int64_t>& ids);
    // Runs `change`, and shows a library failure in a box instead of passing it on.
    void guarded(const std::function<void()>& change);

    std::unique_ptr<library::Library> _library;
    meter::MeterConnection& _connection; // for the spectral view
    const config::UnitCatalogue& _units;
    const config::ProbeTable& _probes;
    Language _language;

    LibraryModel* _model = nullptr;
    QTableView* _table = nullptr;
    QLabel* _meter_label = nullptr;
    QLineEdit* _meter = nullptr;
    QLabel* _family_label = nullptr;
    QComboBox* _family = nullptr;
    QCheckBox* _since_on = nullptr;
    QDateEdit* _since = nullptr;
    QCheckBox* _until_on = nullptr;
    QDateEdit* _until = nullptr;
    QLabel* _text_label = nullptr;
    QLineEdit* _text = nullptr;
    QLabel* _tag_label = nullptr;
    QLineEdit* _tag = nullptr;
    QPushButton* _spectra_btn = nullptr;
    QPushButton* _export_btn = nullptr;
    QPushButton* _tag_btn = nullptr;
    QPushButton* _note_btn = nullptr;
    QPushButton* _delete_btn = nullptr;
    QPushButton* _check_btn = nullptr;
    QPushButton* _settings_btn = nullptr;
    QLineEdit* _word = nullptr; // the tag or note for the selected records
    QLabel* _summary = nullptr;
    QTimer* _filter_delay = nullptr;
};

} // namespace vx::ui
