// Figures for the records page: filling the table, GUI-thread stalls during a download, and a
// GUI export. Prints figures; never fails. Run offscreen: QT_QPA_PLATFORM=offscreen.
#include "comm/linker_usb.h"
#include "config/tables.h"
#include "core/spectral_device.h"
#include "sim/simulated_instrument.h"
#include "ui/dialogs.h"
#include "ui/records_page.h"
#include "ui/spectrum_dialog.h"
#include "ui/style_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
using namespace vx;

class SilentDialogs final : public ui::Dialogs {
public:
    void information(QWidget*, const QString&, const QString&) override {}
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString file;
};

ui::PageTables tables()
{
    const std::filesystem::path config = std::filesystem::path(VX_SOURCE_DIR) / "resources/config";
    return {config::load_units(config / "unitno"), config::load_probes(config / "probeno")};
}

struct Bench {
    explicit Bench(std::chrono::microseconds delay, int family = 4, int records = 0)
        : meter(sim::family_with_records(family, records)), link(meter->backend())
    {
        meter->set_report_delay(delay);
        link.open();
        page = std::make_unique<ui::RecordsPage>(device, [] { return true; }, tables());
        page->resize(1300, 700);
        page->show();
        page->initialize(meter->identity(), {});
        QCoreApplication::processEvents();
    }
    std::shared_ptr<sim::SimulatedInstrument> meter;
    comm::LinkerUSB link;
    core::SpectralDevice device{link};
    std::unique_ptr<ui::RecordsPage> page;
};

core::ReadResult sample_load(const ui::RecordsPage& page, int n)
{
    core::ReadResult result{page.unit_numbers(), page.mode(), {}, {}};
    for (int k = 0; k < n; ++k) {
        const sim::SimRecord record = sim::sample_record(4, 0, k);
        result.records.emplace_back(record.bytes.begin(), record.bytes.end());
        result.names.push_back("Test " + std::to_string(k + 1));
    }
    return result;
}

// The program's own look, or none.
void use_style_sheet(bool styled)
{
    qApp->setStyleSheet(styled ? ui::original_style(std::filesystem::path(VX_SOURCE_DIR) / "resources") : QString());
}

const char* look(bool styled)
{
    return styled ? "style sheet" : "plain      ";
}

// Steps of the wheel (three rows each) up from the bottom, each painted before the next.
void scroll_steps(QTableWidget& table, bool styled)
{
    QScrollBar* bar = table.verticalScrollBar();
    constexpr int STEPS = 100;
    qint64 longest = 0, total = 0;
    QElapsedTimer timer;
    for (int step = 0; step < STEPS; ++step) {
        timer.start();
        bar->setValue(bar->value() - 3);
        QCoreApplication::processEvents();
        const qint64 spent = timer.nsecsElapsed();
        longest = std::max(longest, spent);
        total += spent;
    }
    std::printf("scroll %6d rows, %s: %6.2f ms per wheel step until painted, longest %6.2f ms\n", table.rowCount(),
                look(styled), static_cast<double>(total) / STEPS / 1e6, static_cast<double>(longest) / 1e6);
}

void fill(int n, bool styled, bool scroll)
{
    Bench bench(std::chrono::microseconds{0});
    const core::ReadResult load = sample_load(*bench.page, n);
    QElapsedTimer timer;
    timer.start();
    bench.page->_records_loaded(load);
    const qint64 built = timer.elapsed();
    QCoreApplication::processEvents(); // the deferred layout and first paint
    std::printf("fill   %6d records, %s (delete button per row): %6lld ms built, %6lld ms until painted\n", n,
                look(styled), static_cast<long long>(built), static_cast<long long>(timer.elapsed()));
    if (scroll)
        scroll_steps(*bench.page->table(), styled);
}

// The spectrum dialog of family 4: a check box and a delete button per row.
void spectrum_fill(int n, bool styled)
{
    Bench bench(std::chrono::microseconds{0});
    ui::SpectrumDialog dialog(bench.device, [] { return true; }, *records::find_family(4), bench.page->mode(),
                              bench.page->unit_numbers(), bench.page->units(), records::Language::Chinese);
    dialog.resize(1300, 700);
    dialog.show();
    QCoreApplication::processEvents();
    const core::ReadResult load = sample_load(*bench.page, n);
    QElapsedTimer timer;
    timer.start();
    dialog._records_loaded(load);
    const qint64 built = timer.elapsed();
    QCoreApplication::processEvents();
    std::printf("spectrum %4d records, %s (check box and delete button per row): %6lld ms built, %6lld ms until painted\n",
                n, look(styled), static_cast<long long>(built), static_cast<long long>(timer.elapsed()));
    scroll_steps(*dialog.table(), styled);
}

void stall_during_download(int n)
{
    Bench bench(std::chrono::microseconds{1000}, 1, n);
    qint64 longest = 0, ticks = 0;
    QElapsedTimer since_tick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, since_tick.restart());
        ++ticks;
    });
    QElapsedTimer total;
    total.start();
    since_tick.start();
    ticker.start();
    bench.page->read_records();
    while (bench.page->reading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();
    std::printf("download %d records at 1 ms/report: %lld ms, %d rows, longest GUI-thread gap %lld ms over %lld ticks of 5 ms\n",
                n, static_cast<long long>(total.elapsed()), bench.page->table()->rowCount(),
                static_cast<long long>(longest), static_cast<long long>(ticks));
}

void export_rows(int n, SilentDialogs& dialogs)
{
    Bench bench(std::chrono::microseconds{0});
    bench.page->_records_loaded(sample_load(*bench.page, n));
    QCoreApplication::processEvents();
    QTemporaryDir folder;
    dialogs.file = folder.filePath("bench.xls");
    QElapsedTimer timer;
    timer.start();
    const bool saved = bench.page->export_excel();
    std::printf("export %d rows x %d columns through the GUI (progress dialog included): %lld ms, %s, %lld bytes\n", n,
                bench.page->table()->columnCount() - 1, static_cast<long long>(timer.elapsed()),
                saved ? "saved" : "FAILED", static_cast<long long>(QFileInfo(dialogs.file).size()));
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SilentDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    if (argc >= 3 && QByteArray(argv[1]) == "fill") { // one figure alone, for profiling
        use_style_sheet(argc >= 4); // then with the style sheet, and scrolled
        fill(QByteArray(argv[2]).toInt(), argc >= 4, argc == 5);
        return 0;
    }
    for (bool styled : {false, true}) {
        use_style_sheet(styled);
        for (int n : {1000, 10000, 20000})
            fill(n, styled, n == 20000);
        spectrum_fill(3000, styled);
    }
    use_style_sheet(false);
    stall_during_download(1000);
    export_rows(10000, dialogs);
    return 0;
}
