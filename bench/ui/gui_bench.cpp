// Figures of the window, one per process, printed as one line of key=value pairs for
// scripts/bench.sh. The window is built as the program builds it (font, shipped style sheet,
// main window shown maximized) around a simulated meter at the HID seam, and driven from
// outside: buttons are pressed by their visible text, the records table is the largest item
// view, and "painted" means the first paint of the table (and chart) after the change, flushed.
//
//   bench_gui read <family> <records> <report-delay-us> [warm] [interact]
//       press "Read" → rows painted: press_ms, result_ms (last reply taken → painted), the
//       longest GUI-thread gap from the press until painted, memory above the empty page; warm:
//       after one read of the same records in this process; interact: then wheel steps, row
//       deletions and language switches at that many rows.
//   bench_gui plain <rows> <columns> [interact]
//       the peer: an items-only table of the same size filled in one batch, same probes.
//   bench_gui spectrum <records> [warm]
//       the spectral-data dialog: its read → table and chart painted.
//   bench_gui export <records>
//       the export button on that many rows, and our writer alone on the same texts.
//   bench_gui startup | startup-minimal
//       until the first paint of the window (or of a bare Qt window), then the idle memory.
#include "bench/process_memory.h"
#include "bench/ui/gui_probe.h"
#include "bench/ui/stamping_backend.h"
#include "sim/simulated_instrument.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/program_look.h"
#include "xls/workbook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vx;
using bench::now_ms;

// The system's own texts of the buttons the benchmark presses.
const QString READ = QStringLiteral("读取测量记录");
const QString EXPORT = QStringLiteral("导出Excel");
const QString SPECTRAL = QStringLiteral("光谱数据");
const QString ENGLISH = QStringLiteral("English");
const QString CHINESE = QStringLiteral("中文");

constexpr int WAIT_MS = 600000;

// Every question answered No, every box closed, every save into the benchmark's folder.
class SilentDialogs final : public ui::Dialogs {
public:
    void information(QWidget*, const QString&, const QString&) override {}
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    QString save_file(QWidget*, const QString&, const QString&, const QString&, QString*) override { return file; }
    QString file;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double mib(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The screen the window fills, whether or not a window manager maximizes it.
void show_full_screen_size(QWidget& window)
{
    window.showMaximized();
    if (const QScreen* screen = window.screen()) {
        const QRect available = screen->availableGeometry();
        if (window.width() < available.width() || window.height() < available.height())
            window.setGeometry(available);
    }
}

// The program's look: its font and its style sheet.
void style_as_the_program()
{
    ui::apply_program_look(*qApp);
}

// The main window around a simulated meter, shown and with the meter identified.
struct Window {
    Window(int family, int records, std::chrono::microseconds delay)
        : meter(sim::family_with_records(family, records)),
          backend(std::make_shared<bench::StampingBackend>(meter->backend()))
    {
        meter->set_report_delay(delay);
        window = std::make_unique<ui::MainWindow>(backend);
        show_full_screen_size(*window);
        if (!bench::wait_until([this] { return window->connection().ready(); }, 20000)) {
            std::fprintf(stderr, "bench_gui: the simulated meter was not identified\n");
            std::exit(1);
        }
        bench::spin(100);
    }
    QPushButton* button(const QString& text) const
    {
        QPushButton* found = bench::button_with_text(window.get(), text);
        if (!found) {
            std::fprintf(stderr, "bench_gui: no button \"%s\"\n", text.toUtf8().constData());
            std::exit(1);
        }
        return found;
    }
    QAbstractItemView* table() const { return bench::largest_view(window.get()); }

    std::shared_ptr<sim::SimulatedInstrument> meter;
    std::shared_ptr<bench::StampingBackend> backend;
    std::unique_ptr<ui::MainWindow> window;
};

struct ReadFigures {
    double press_ms = 0, result_ms = 0, gap_ms = 0;
    long ticks = 0;
    int rows = 0;
};

// Presses `read` and waits until `view` (and `also`) are painted with `rows` rows and the read
// has ended (the read button enabled again).
ReadFigures timed_read(QPushButton* read, QAbstractItemView* view, int rows, const bench::WireLog& wire,
                       std::vector<QWidget*> also = {})
{
    also.push_back(view->viewport());
    bench::PaintWatch watch(also, [view, rows] { return bench::row_count(view) >= rows; });
    bench::Heartbeat heartbeat;
    watch.arm();
    heartbeat.start();
    const double pressed = now_ms();
    read->click();
    bench::wait_until([&] { return watch.painted(); }, WAIT_MS);
    heartbeat.stop_after_next_tick();
    bench::wait_until([&] { return read->isEnabled(); }, WAIT_MS);
    ReadFigures figures;
    figures.press_ms = watch.painted_at() - pressed;
    figures.result_ms = watch.painted_at() - wire.last_report_ms;
    figures.gap_ms = heartbeat.longest_gap_ms();
    figures.ticks = heartbeat.ticks();
    figures.rows = bench::row_count(view);
    return figures;
}

// Time from `action` until the first paint of `view` after it.
double until_painted(QAbstractItemView* view, const std::function<void()>& action, const std::function<bool()>& ready = [] { return true; })
{
    bench::PaintWatch watch({view->viewport()}, ready);
    watch.arm();
    const double start = now_ms();
    action();
    const double acted = now_ms();
    if (!bench::wait_until([&] { return watch.painted(); }, 5000))
        return acted - start; // nothing to paint: the action's own time
    return watch.painted_at() - start;
}

void wheel_step(QAbstractItemView* view, int notches)
{
    QWidget* viewport = view->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
}

// Wheel steps up and down, and row deletions by the row's delete cell, at the table's size.
void print_interactions(QAbstractItemView* view, bool delete_by_click, QTableWidget* plain = nullptr)
{
    std::vector<double> wheel;
    for (int step = 0; step < 20; ++step)
        wheel.push_back(until_painted(view, [&] { wheel_step(view, step < 10 ? 1 : -1); }));
    std::vector<double> deletion;
    for (int k = 0; k < 5; ++k) {
        const int before = bench::row_count(view);
        const QModelIndex middle = view->indexAt(view->viewport()->rect().center());
        const int row = middle.isValid() ? middle.row() : 0;
        const int last = view->model()->columnCount() - 1;
        deletion.push_back(until_painted(
            view,
            [&] {
                if (delete_by_click)
                    bench::click_in_view(view, view->visualRect(view->model()->index(row, last)).center());
                else
                    plain->removeRow(row);
            },
            [&] { return bench::row_count(view) < before; }));
    }
    std::printf(" wheel_ms=%.3f wheel_max_ms=%.3f delete_ms=%.3f rows_left=%d", median(wheel),
                *std::max_element(wheel.begin(), wheel.end()), median(deletion), bench::row_count(view));
}

int read_figure(int family, int records, int delay_us, bool warm, bool interact)
{
    style_as_the_program();
    Window w(family, records, std::chrono::microseconds{delay_us});
    QPushButton* read = w.button(READ);
    if (warm)
        timed_read(read, w.table(), records, w.backend->log());
    // The floor of the stall figure: the same heartbeat while the window idles.
    bench::Heartbeat idle;
    idle.start();
    bench::spin(1000);
    idle.stop_after_next_tick();
    const std::uint64_t empty_page = bench::resident_bytes();
    const ReadFigures f = timed_read(read, w.table(), records, w.backend->log());
    bench::spin(200);
    const std::uint64_t loaded = bench::resident_bytes();
    std::printf("press_ms=%.3f result_ms=%.3f gap_ms=%.3f idle_gap_ms=%.3f ticks=%ld rows=%d columns=%d memory_mib=%.1f "
                "window=%dx%d",
                f.press_ms, f.result_ms, f.gap_ms, idle.longest_gap_ms(), f.ticks, f.rows, w.table()->model()->columnCount(),
                mib(loaded > empty_page ? loaded - empty_page : 0), w.window->width(), w.window->height());
    if (interact) {
        QAbstractItemView* view = w.table();
        print_interactions(view, true);
        std::vector<double> switches;
        for (const QString& language : {ENGLISH, CHINESE, ENGLISH, CHINESE}) {
            QPushButton* button = w.button(language);
            switches.push_back(until_painted(view, [button] { button->click(); }));
        }
        std::printf(" language_ms=%.3f", median(switches));
    }
    std::printf("\n");
    return 0;
}

// The peer of the fill: a table of items only, filled in one batch, in the same look.
int plain_figure(int rows, int columns, bool interact)
{
    style_as_the_program();
    QWidget window;
    auto* table = new QTableWidget(0, columns, &window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(table);
    show_full_screen_size(window);
    bench::spin(200);
    const std::uint64_t empty = bench::resident_bytes();
    const double fill_ms = until_painted(
        table,
        [&] {
            table->setRowCount(rows);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c)
                    table->setItem(r, c, new QTableWidgetItem(QString::number((r * 37 + c * 11) % 100000 / 100.0, 'f', 2)));
            }
            table->scrollToBottom();
        },
        [&] { return table->rowCount() == rows; });
    bench::spin(200);
    const std::uint64_t loaded = bench::resident_bytes();
    std::printf("fill_ms=%.3f rows=%d columns=%d memory_mib=%.1f", fill_ms, rows, columns,
                mib(loaded > empty ? loaded - empty : 0));
    if (interact)
        print_interactions(table, false, table);
    std::printf("\n");
    return 0;
}

// Drives the spectral-data dialog, which runs modally: the steps run from a timer inside its loop.
int spectrum_figure(int records, bool warm)
{
    style_as_the_program();
    Window w(4, records, std::chrono::microseconds{0});
    ReadFigures figures;
    int columns = 0;
    for (int opening = warm ? 0 : 1; opening < 2; ++opening) {
        bool done = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || done)
                return;
            driver.stop();
            QPushButton* read = bench::button_with_text(dialog, READ);
            QAbstractItemView* view = bench::largest_view(dialog);
            std::vector<QWidget*> chart;
            for (QWidget* child : dialog->findChildren<QWidget*>()) {
                if (QByteArray(child->metaObject()->className()).contains("Chart"))
                    chart.push_back(child);
            }
            if (read && view)
                figures = timed_read(read, view, records, w.backend->log(), chart);
            columns = view ? view->model()->columnCount() : 0;
            done = true;
            dialog->reject();
        });
        driver.start(5);
        QTimer::singleShot(0, w.button(SPECTRAL), &QPushButton::click);
        bench::wait_until([&] { return done && !QApplication::activeModalWidget(); }, WAIT_MS);
    }
    std::printf("press_ms=%.3f result_ms=%.3f gap_ms=%.3f rows=%d columns=%d\n", figures.press_ms, figures.result_ms,
                figures.gap_ms, figures.rows, columns);
    return 0;
}

int export_figure(int records)
{
    style_as_the_program();
    Window w(4, records, std::chrono::microseconds{0});
    timed_read(w.button(READ), w.table(), records, w.backend->log());
    QAbstractItemView* view = w.table();
    const QAbstractItemModel& model = *view->model();
    // The same texts, for our writer alone.
    std::vector<std::string> texts;
    const int columns = model.columnCount() - 1; // the delete column is not exported
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < columns; ++c)
            texts.push_back(model.data(model.index(r, c)).toString().toStdString());
    }
    QTemporaryDir folder;
    SilentDialogs& dialogs = *static_cast<SilentDialogs*>(&ui::dialogs());
    dialogs.file = folder.filePath(QStringLiteral("window.xls"));
    const double export_ms = until_painted(view, [&] { w.button(EXPORT)->click(); },
                                           [&] { return bench::row_count(view) == 0; });
    const bool saved = QFileInfo::exists(dialogs.file);

    const double start = now_ms();
    {
        xls::Workbook book;
        xls::Sheet& sheet = book.add_sheet("Sheet1");
        std::size_t i = 0;
        for (std::uint32_t r = 1; r <= static_cast<std::uint32_t>(records); ++r) {
            for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(columns); ++c)
                sheet.write(r, c, texts[i++]);
        }
        book.save(folder.filePath(QStringLiteral("alone.xls")).toStdString());
    }
    std::printf("export_ms=%.3f writer_ms=%.3f rows=%d columns=%d saved=%d\n", export_ms, now_ms() - start, records,
                columns, saved ? 1 : 0);
    return saved ? 0 : 1; // a figure of an export that wrote nothing is no figure
}

// Milliseconds since the driver started this process: it passes the time on the same steady clock.
double since_spawned(double at)
{
    const char* spawned = std::getenv("VX_BENCH_SPAWNED_MS");
    return spawned ? at - std::atof(spawned) : at;
}

int startup_figure(bool minimal)
{
    std::shared_ptr<sim::SimulatedInstrument> meter;
    std::unique_ptr<QWidget> window;
    ui::MainWindow* ours = nullptr;
    if (minimal) {
        window = std::make_unique<QWidget>();
    } else {
        style_as_the_program();
        // What the program shows at start: the window, then the meter identified by the first poll.
        meter = sim::family4_with_records(120);
        auto main_window = std::make_unique<ui::MainWindow>(std::make_shared<bench::StampingBackend>(meter->backend()));
        ours = main_window.get();
        window = std::move(main_window);
    }
    bench::PaintWatch watch({window.get()}, [] { return true; });
    watch.arm();
    show_full_screen_size(*window);
    bench::wait_until([&] { return watch.painted(); }, WAIT_MS);
    std::printf("painted_ms=%.3f", since_spawned(watch.painted_at()));
    if (ours)
        bench::wait_until([&] { return ours->connection().ready(); }, 20000);
    bench::spin(1000);
    std::printf(" idle_mib=%.1f\n", mib(bench::resident_bytes()));
    std::fflush(stdout);
    std::_Exit(0); // what follows (tear-down) is no part of a start
}

bool has(int argc, char** argv, const char* word)
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == word)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SilentDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    auto number = [&](int i) { return argc > i ? std::atoi(argv[i]) : 0; };
    if (mode == "read" && argc >= 5)
        return read_figure(number(2), number(3), number(4), has(argc, argv, "warm"), has(argc, argv, "interact"));
    if (mode == "plain" && argc >= 4)
        return plain_figure(number(2), number(3), has(argc, argv, "interact"));
    if (mode == "spectrum" && argc >= 3)
        return spectrum_figure(number(2), has(argc, argv, "warm"));
    if (mode == "export" && argc >= 3)
        return export_figure(number(2));
    if (mode == "startup" || mode == "startup-minimal")
        return startup_figure(mode == "startup-minimal");
    std::fprintf(stderr, "usage: see the top of bench/ui/gui_bench.cpp\n");
    return 2;
}
