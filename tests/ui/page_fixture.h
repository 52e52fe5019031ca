#pragma once
// A records page on the real transport and device, against a simulated meter, with every modal
// box answered from a script.
#include "config/tables.h"
#include "meter/meter_connection.h"
#include "sim/simulated_instrument.h"
#include "ui/dialogs.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vx::test {

inline protocol::Bytes bytes_of(const sim::SimRecord& record)
{
    return {record.bytes.begin(), record.bytes.end()};
}

inline config::UnitCatalogue shipped_units()
{
    return config::load_units(std::filesystem::path(VX_SOURCE_DIR) / "resources/config/unitno");
}

inline config::ProbeTable shipped_probes()
{
    return config::load_probes(std::filesystem::path(VX_SOURCE_DIR) / "resources/config/probeno");
}

class PageTest : public ::testing::Test {
protected:
    PageTest() { qt_app(); }

    // Plugs `meter` in (no report delay unless asked) and builds the page on its connection.
    void plug(std::shared_ptr<sim::SimulatedInstrument> m, std::chrono::microseconds delay = {},
              config::ModelTable models = {})
    {
        page.reset();
        meter = std::move(m);
        meter->set_report_delay(delay);
        connection = std::make_unique<meter::MeterConnection>(meter->backend(), std::move(models));
        page = std::make_unique<ui::RecordsPage>(*connection, ui::PageTables{shipped_units(), shipped_probes()});
        page->resize(1200, 600);
    }
    // Plugs a meter of the family with `n` sample records and lets the connection identify it.
    void plug_identified(int ui_index, int n, int mode = 0)
    {
        plug(sim::family_with_records(ui_index, n, mode));
        connection->poll();
        ASSERT_TRUE(connection->ready());
    }
    // `records` as a read brings them (the read's own end), under the meter's unit numbers and mode.
    core::ReadResult load_of(const std::vector<sim::SimRecord>& records, std::vector<std::string> names = {}) const
    {
        core::ReadResult result;
        result.unit_numbers = page->unit_numbers();
        result.mode = page->mode();
        for (const auto& r : records)
            result.records.push_back(bytes_of(r));
        result.names = std::move(names);
        return result;
    }
    void load(const std::vector<sim::SimRecord>& records, std::vector<std::string> names = {})
    {
        page->_records_loaded(load_of(records, std::move(names)));
    }

    // Starts a read from the read button and waits until it has ended.
    void read_and_wait()
    {
        page->read_button()->click();
        wait_for_read_end();
    }
    void wait_for_read_end()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->reading(); }, 30000));
        QCoreApplication::processEvents();
    }
    void cancel_read()
    {
        ASSERT_NE(page->read_progress(), nullptr);
        auto* cancel = page->read_progress()->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    }
    std::vector<sim::RequestKind> request_kinds() const
    {
        std::vector<sim::RequestKind> kinds;
        for (const auto& entry : meter->frame_log())
            kinds.push_back(entry.kind);
        return kinds;
    }
    int count_requests(sim::RequestKind kind) const
    {
        int n = 0;
        for (const auto& entry : meter->frame_log())
            n += entry.kind == kind;
        return n;
    }
    QString cell(int row, int column) const { return page->model()->index(row, column).data().toString(); }
    QStringList headers() const
    {
        QStringList texts;
        for (int c = 0; c < page->model()->columnCount(); ++c)
            texts << page->model()->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    int last_column() const { return page->model()->columnCount() - 1; }
    // What an export of the table writes: the titles on one line each, the rows' texts, and no
    // operation column.
    QStringList exported_header() const
    {
        QStringList texts = headers();
        texts.removeLast();
        texts.replaceInStrings(QStringLiteral("\n"), QStringLiteral(" "));
        return texts;
    }
    std::vector<QStringList> exported_rows() const
    {
        std::vector<QStringList> rows;
        for (int r = 0; r < page->model()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < last_column(); ++c)
                row << cell(r, c);
            rows.push_back(row);
        }
        return rows;
    }
    // Clicks the delete button of `row` as a user does: scrolled into view, pressed and released.
    void click_delete(int row)
    {
        page->show();
        const QModelIndex index = page->model()->index(row, last_column());
        page->table()->scrollTo(index);
        QCoreApplication::processEvents();
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, page->table()->visualRect(index).center());
    }
    bool buttons_enabled() const
    {
        return page->read_button()->isEnabled() && page->clear_button()->isEnabled()
            && page->export_button()->isEnabled() && page->spectral_button()->isEnabled();
    }

    ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped_dialogs{dialogs};
    std::shared_ptr<sim::SimulatedInstrument> meter;
    std::unique_ptr<meter::MeterConnection> connection;
    std::unique_ptr<ui::RecordsPage> page;
};

} // namespace vx::test
