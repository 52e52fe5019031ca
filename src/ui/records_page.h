#pragma once
// The records page: the identified instrument's serial number and firmware, four actions (read,
// clear, export, spectral data) and the records table, one row per record: the page's record set
// shown through RecordsModel, each row with a painted delete button. A view of the meter
// connection: it shows the meter the connection identifies and forgets it when the connection does.
#include "config/tables.h"
#include "core/read_worker.h"
#include "meter/meter_connection.h"
#include "protocol/queries.h"
#include "protocol/record_values.h"
#include "records/family_profiles.h"
#include "records/record_set.h"
#include "ui/more_slices.h"
#include "ui/ui_texts.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTableView;
class QThreadPool;

namespace vx::records {
class LoadedHandover;
}

namespace vx::ui {

class ReadJob;
class RecordsModel;

// The two tables the page keeps: the unit catalogue and the probe table.
struct PageTables {
    config::UnitCatalogue units;
    config::ProbeTable probes;
};

class RecordsPage : public QWidget {
    Q_OBJECT
public:
    // Loads the unit catalogue and the probe table from the resource directory; a file that
    // cannot be loaded leaves its table empty and is listed in load_errors().
    explicit RecordsPage(meter::MeterConnection& meter, QWidget* parent = nullptr);
    // The same page with tables given by the caller (the demo and tests).
    RecordsPage(meter::MeterConnection& meter, PageTables tables, QWidget* parent = nullptr);
    // A read still running is cancelled, and the page waits until its work has returned.
    ~RecordsPage() override;

    // Layouts. spec() throws records::UnsupportedLayout when the family and mode have none.
    const records::ModeProfile& spec() const;
    void update_headers();

    // Removes that row; bound to its delete button.
    void delete_row(int row);
    void clear_records();
    void edit_name(int row, int col);
    void set_language(Language language);

    // Export to an .xls workbook; see ExcelExport for the outcomes.
    bool export_excel();

    // The background read.
    bool prepare_import();
    void read_records();
    bool reading() const { return _read_worker != nullptr; }

    // Opens the spectrum dialog (defined in records_page_spectrum.cpp).
    void open_spectrum();

    Language language() const { return _language; }
    // The identified family's number, 0 while no instrument is identified.
    int ui_index() const { return family() ? family()->ui_index : 0; }
    const records::FamilyProfile* family() const { return _meter.family(); }
    int mode() const { return _meter.meter() ? _meter.meter()->mode : 0; }
    const protocol::UnitNumbers& unit_numbers() const;
    const config::UnitCatalogue& units() const { return _units; }
    const config::ProbeTable& probes() const { return _probes; }
    // unitno / probeno files that could not be loaded at construction.
    const std::vector<config::ConfigError>& load_errors() const { return _load_errors; }
    // The clock of the proposed export file name.
    void set_clock(std::function<QDateTime()> now) { _now = std::move(now); }
    const std::function<QDateTime()>& clock() const { return _now; }

    QTableView* table() const { return _table; }
    RecordsModel* model() const { return _model; }
    QPushButton* read_button() const { return _read_btn; }
    QPushButton* clear_button() const { return _clear_btn; }
    QPushButton* export_button() const { return _export_btn; }
    QPushButton* spectral_button() const { return _spectral_btn; }
    QGroupBox* info_box() const { return _info_box; }
    QLabel* sn_label() const { return _sn_label; }
    QLabel* ver_label() const { return _ver_label; }
    QLineEdit* sn_field() const { return _sn; }
    QLineEdit* version_field() const { return _ver; }
    QProgressDialog* read_progress() const;

    // The read's slots, reached through queued connections from the worker.
    void _read_progress_changed(qint64 value, qint64 total);
    // Places the first slice of rows at once and returns the others (read_procedure.h).
    MoreSlices _records_loaded(const core::ReadResult& result);
    void _read_failed(const std::exception_ptr& failure);
    void _read_finished();

private:
    // The meter the connection identified: serial number, firmware, the spectral button, the headers.
    void show_meter();
    // The meter is gone: fields and rows; family, mode and unit numbers went with the connection's.
    void forget_meter();
    void build_ui();
    void retitle();
    // Adds the records at the end in one step and scrolls to the bottom once.
    void place_rows(std::span<records::Record> rows);
    void remove_all_rows();
    void _set_read_enabled(bool enabled);

    meter::MeterConnection& _meter;
    std::function<QDateTime()> _now;

    Language _language = records::FIRST_LANGUAGE;
    config::UnitCatalogue _units;
    config::ProbeTable _probes;
    std::vector<config::ConfigError> _load_errors;
    records::ProbeNamer _probe_names{_probes}; // KR-20 bands count on within one load

    std::unique_ptr<ReadJob> _read_worker;
    std::shared_ptr<records::LoadedHandover> _handover; // the running read's decoded records
    QPointer<QProgressDialog> _read_progress;
    QThreadPool* _read_pool;

    QGroupBox* _info_box = nullptr;
    QLabel* _sn_label = nullptr;
    QLineEdit* _sn = nullptr;
    QLabel* _ver_label = nullptr;
    QLineEdit* _ver = nullptr;
    QPushButton* _read_btn = nullptr;
    QPushButton* _clear_btn = nullptr;
    QPushButton* _export_btn = nullptr;
    QPushButton* _spectral_btn = nullptr;
    QTableView* _table = nullptr;
    RecordsModel* _model = nullptr;
};

} // namespace vx::ui
