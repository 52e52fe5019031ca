#pragma once
// The spectral-data dialog: reads the instrument's records again in the background and shows
// every record's 400-700 nm spectrum as a table row and as a curve of the chart below it; table
// and chart show the same model. Nothing it does changes the records page.
#include "config/tables.h"
#include "exchange/reference_spectrum.h"
#include "meter/meter_connection.h"
#include "protocol/queries.h"
#include "records/family_profiles.h"
#include "ui/read_procedure.h"
#include "ui/spectrum_curve.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QHBoxLayout;
class QProgressDialog;
class QPushButton;
class QThreadPool;

namespace vx::ui {

class SpectrumChart;
class SpectrumColourView;
class SpectrumModel;
class SpectrumTableView;

class SpectrumDialog : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Reads through `meter`, whose identified meter `opened_on` is when the dialog opens: its
    // family for the dialog's life, its mode and unit numbers until a read brings new ones.
    SpectrumDialog(meter::MeterConnection& meter, const records::Identification& opened_on,
                   config::UnitCatalogue units, Language language, QWidget* parent = nullptr);
    ~SpectrumDialog() override;

    // The clock behind the proposed export file name.
    void set_clock(Clock now) { _now = std::move(now); }

    // "Report…": the selected curves (all shown ones when none is selected) as a PDF of one
    // page each. False when nothing was written.
    bool save_report();
    // "Reference…": spectra from another tool's file, drawn beside the records. False when
    // nothing was added; a refused file is reported in a box naming its line.
    bool import_reference();
    const std::vector<exchange::ReferenceSpectrum>& references() const { return _references; }

    // Back to the header row alone, its all-curves switch on.
    void setup_header();
    // One data row and one curve. `values` must hold 31 numbers; throws records::SpectrumUnitError (and
    // adds nothing) when a spectral unit is not in the catalogue.
    void add_curve(const std::vector<double>& values, const QString& name = {});

    bool prepare_import();
    void read_records();
    void _set_read_enabled(bool enabled);

    // The read's queued slots (see read_procedure.h).
    void _read_progress_changed(qint64 value, qint64 total);
    MoreSlices _records_loaded(const core::ReadResult& result);
    void _read_failed(const std::exception_ptr& failure);
    void _read_finished();

    // The delete button of table row `row` (the header row is row 0).
    void delete_curve(int row);
    void clear_data();
    bool export_excel();
    void edit_name(int row, int col);

    // A close while a read runs cancels it; its late signals are dropped with the dialog.
    void done(int result) override;

    int ui_index() const { return _family.ui_index; }
    int mode() const { return _mode; }
    const protocol::UnitNumbers& unit_numbers() const { return _unit_numbers; }
    Language language() const { return _language; }
    const SpectrumCurves& curves() const;
    bool reading() const { return _read_worker != nullptr; }
    QProgressDialog* read_progress() const { return _read_progress; }
    SpectrumModel* model() const { return _model; }
    SpectrumTableView* table() const { return _table; }
    SpectrumChart* chart() const { return _chart; }
    SpectrumColourView* colour_view() const { return _colour_view; }
    // The row of the chart: room beside it for further views of the same curves.
    QHBoxLayout* chart_row() const { return _chart_row; }
    QPushButton* read_btn() const { return _read_btn; }
    QPushButton* clear_btn() const { return _clear_btn; }
    QPushButton* export_btn() const { return _export_btn; }
    QPushButton* report_btn() const { return _report_btn; }
    QPushButton* reference_btn() const { return _reference_btn; }

private:
    void build_widgets();
    void build_table();
    void fit_columns();
    void show_colour();
    QString text(TextId id) const;

    meter::MeterConnection& _meter;
    const records::FamilyProfile& _family;
    int _mode;
    protocol::UnitNumbers _unit_numbers;
    protocol::Identity _identity; // of the meter the dialog opened on, for the report's header
    const config::UnitCatalogue _units;
    const Language _language;
    Clock _now = &QDateTime::currentDateTime;
    SpectrumModel* _model; // the curves: table rows and chart lines alike

    QThreadPool* _read_pool;
    std::unique_ptr<ReadJob> _read_worker;
    QPointer<QProgressDialog> _read_progress;

    QPushButton* _read_btn = nullptr;
    QPushButton* _clear_btn = nullptr;
    QPushButton* _export_btn = nullptr;
    QPushButton* _report_btn = nullptr;
    QPushButton* _reference_btn = nullptr;
    QDateTime _downloaded; // when the shown records were read
    std::vector<exchange::ReferenceSpectrum> _references;
    SpectrumTableView* _table = nullptr;
    SpectrumChart* _chart = nullptr;
    SpectrumColourView* _colour_view = nullptr; // diagram and colour figures beside the chart
    QHBoxLayout* _chart_row = nullptr;
};

} // namespace vx::ui
