// The records page's side of a background read.
#include "records/read.h"
#include "ui/dialogs.h"
#include "ui/read_procedure.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <memory>
#include <optional>

namespace vx::ui {
namespace {
// Rows placed per event: a slice takes about a millisecond, and the window paints between them.
constexpr std::size_t SLICE_ROWS = 16384;
} // namespace

bool RecordsPage::prepare_import()
{
    if (_model->rowCount() == 0)
        return true;
    if (dialogs().question(this, qtext(&Texts::tip_title, _language), qtext(&Texts::import_question, _language)))
        export_excel(); // whatever its outcome, the table is empty afterwards
    else
        remove_all_rows();
    return true;
}

void RecordsPage::read_records()
{
    // The question comes only when a read can start. A ready instrument is an identified one;
    // without a family there is nothing to read by.
    if (_read_worker || !_meter.ready() || !family())
        return;
    prepare_import();
    _set_read_enabled(false);
    _read_progress = create_read_progress(this, _language);
    // The work keeps the family it started with, and decodes the records by it on the pool.
    _handover = std::make_shared<records::LoadedHandover>();
    _read_worker =
        std::make_unique<ReadJob>(records::loading_work(_meter.read_work(*family()), *family(), _probes, _handover));
    connect_read(*_read_worker, _read_progress, this);
    _read_worker->start(*_read_pool);
}

void RecordsPage::place_rows(std::span<records::Record> rows)
{
    if (rows.empty())
        return;
    // One insertion and one scroll for the whole slice.
    _model->append(rows);
    _table->scrollToBottom();
}

void RecordsPage::_set_read_enabled(bool enabled)
{
    for (QPushButton* button : {_read_btn, _clear_btn, _export_btn, _spectral_btn})
        button->setEnabled(enabled);
}

void RecordsPage::_read_progress_changed(qint64 value, qint64 total)
{
    update_read_progress(_read_progress, value, total);
}

MoreSlices RecordsPage::_records_loaded(const core::ReadResult& result)
{
    _meter.adopt_read(result);
    update_headers();
    _probe_names.restart();
    // Rows are read by the family the page has now (none after the instrument went away); the
    // rows before a record that fails stay. A read of the page's decoded them on the pool by the
    // family it started with.
    std::optional<records::LoadedRead> decoded = _handover ? _handover->take() : std::nullopt;
    _handover.reset();
    if (decoded && decoded->set.family != family() && !decoded->set.records.empty()) {
        decoded->set.records.clear(); // as records read by no family, or by another meter's
        decoded->failure = &Texts::data_failure;
    }
    auto loaded = std::make_shared<records::LoadedRead>(decoded ? std::move(*decoded)
                                                                : records::load_read(family(), result, _probe_names));
    if (!loaded->set.records.empty()) {
        _model->set_context(family(), unit_numbers(), mode());
        _model->reserve(loaded->set.records.size());
    }
    // A slice's rows go in with one insertion; a million rows never hold the window up at once.
    MoreSlices place = [this, loaded, next = std::size_t{0}]() mutable {
        std::vector<records::Record>& rows = loaded->set.records;
        const std::size_t count = std::min(SLICE_ROWS, rows.size() - next);
        place_rows(std::span(rows).subspan(next, count));
        next += count;
        if (next < rows.size())
            return true;
        if (loaded->failure)
            msg(this, _language, *loaded->failure);
        return false;
    };
    return place() ? place : MoreSlices{};
}

void RecordsPage::_read_failed(const std::exception_ptr& failure)
{
    report_read_failure(this, _language, failure);
}

void RecordsPage::_read_finished()
{
    close_read_progress(_read_progress);
    _read_worker.reset();
    _handover.reset();
    _set_read_enabled(true);
}

} // namespace vx::ui
