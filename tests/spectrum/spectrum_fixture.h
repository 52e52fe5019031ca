#pragma once
// A spectrum dialog on the real transport and device, over a simulated meter.
#include "meter/meter_connection.h"
#include "sim/simulated_instrument.h"
#include "ui/spectrum_dialog.h"
#include "ui/spectrum_model.h"
#include "ui/spectrum_table_view.h"

#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <atomic>
#include <memory>

namespace vx::test {

// Positions 0..59, unit number = position; the spectral units (15..45) carry 1, 2 or 3 decimals.
inline config::UnitCatalogue test_units()
{
    config::UnitCatalogue units;
    for (int i = 0; i < 60; ++i)
        units.push_back({i, "u" + std::to_string(i), 1 + i % 3});
    return units;
}

// Unit index i reports unit number i.
inline protocol::UnitNumbers test_unit_numbers()
{
    protocol::UnitNumbers numbers;
    for (std::uint16_t i = 0; i < 60; ++i)
        numbers.push_back(i);
    return numbers;
}

inline int spectral_decimals(int j)
{
    return 1 + (15 + j) % 3;
}

// A record whose slot k holds k + 0.25 (so a curve tells from which slots it came), named.
inline sim::SimRecord slot_numbered_record(double offset = 0.0, std::string name = {})
{
    sim::SimRecord record;
    for (std::size_t k = 0; k < protocol::SLOT_COUNT; ++k)
        record.slot(k, static_cast<double>(k) + 0.25 + offset);
    if (!name.empty())
        record.named(std::move(name));
    return record;
}

// What a cell of the spectral table reads.
inline QString cell(const ui::SpectrumDialog& dialog, int row, int column)
{
    return dialog.model()->index(row, column).data().toString();
}

// Whether the curve switch of `row` (row 0: the all-curves switch) is on.
inline bool ticked(const ui::SpectrumDialog& dialog, int row)
{
    const QModelIndex index = dialog.model()->index(row, dialog.model()->curve_column());
    return index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
}

// A left click where a user clicks a cell of the shown dialog: on its check box if it has one,
// else in its middle, in the view that shows its column.
inline void click_cell(ui::SpectrumDialog& dialog, int row, int column)
{
    QTableView* view = dialog.table()->view_showing(column);
    const QModelIndex index = dialog.model()->index(row, column);
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QPoint where = rect.center();
    if (index.flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = rect;
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        option.text = index.data().toString();
        if (!option.text.isEmpty())
            option.features |= QStyleOptionViewItem::HasDisplay;
        where = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
}

class SpectrumDialogTest : public ::testing::Test {
protected:
    // A meter of `family` holding `records`, opened and identified by its connection; its report
    // delay is 0 unless a test wants time.
    void use(int family, std::vector<sim::SimRecord> records, int meter_mode = 0)
    {
        meter = sim::SimulatedInstrument::create();
        meter->set_identity(sim::family_identity(family));
        meter->set_unit_numbers(test_unit_numbers());
        meter->set_mode(static_cast<std::uint16_t>(meter_mode));
        meter->set_records(std::move(records));
        meter->set_report_delay(std::chrono::microseconds{0});
        connection = std::make_unique<meter::MeterConnection>(meter->backend(), config::ModelTable{});
        connection->transport().open();
        ASSERT_NO_THROW(connection->identify());
    }

    // The dialog as it opens on a meter of `family` in `mode` (whatever the meter says).
    std::unique_ptr<ui::SpectrumDialog> open_dialog(int family, int mode = 0, bool chinese = false)
    {
        const records::Identification opened_on{meter->identity(), records::find_family(family), test_unit_numbers(),
                                                mode};
        auto dialog = std::make_unique<ui::SpectrumDialog>(
            *connection, opened_on, test_units(), chinese ? records::Language::Chinese : records::Language::English);
        dialog->set_clock([] { return QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58)); });
        return dialog;
    }

    // Starts a read and runs the event loop until it has ended.
    static void read_all(ui::SpectrumDialog& dialog)
    {
        dialog.read_records();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.reading(); }, 20000)) << "read did not end";
    }

    QApplication& app = qt_app();
    ScriptedDialogs answers;
    ui::ScopedDialogs scoped{answers};
    std::shared_ptr<sim::SimulatedInstrument> meter;
    std::unique_ptr<meter::MeterConnection> connection;
};

} // namespace vx::test
