// A read that fails on a fast meter (every report at once) shows its box while the progress
// dialog is still up; the box runs its own event loop until OK, as a real one does, and the read
// must neither end under it nor leave anything that the box's loop frees behind in use.
// Repeated, because the fault depends on where the queued reports stand when the box opens.
#include "ui/progress_pace.h"
#include "ui/records_page.h"

#include "tests/spectrum/spectrum_fixture.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <optional>
#include <string_view>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#endif

using namespace vx;
using namespace vx::test;
using sim::Fault;
using sim::RequestKind;

namespace {
// Qt's plain Unix event dispatcher runs a deletion that was scheduled inside a box at once in the
// box's own loop, as the window system's loop does in the field; the GLib one defers it further.
// Set before the application object exists.
const bool g_unix_dispatcher = [] { return qputenv("QT_NO_GLIB", "1"); }();

constexpr int ROUNDS = 25;
constexpr int RECORDS = 3; // three data blocks, one name block

struct Case {
    const char* stage;
    std::optional<Fault> fault;
    bool unknown_spectral_unit; // the read succeeds; the spectral dialog cannot convert the record
    const char* message;
};

const Case CASES[] = {
    {"count", Fault::bad_crc().on(RequestKind::Count), false, "Failed to Read Record Number！"},
    {"first data block", Fault::bad_crc().on_block(1), false, "Failed to Read Record Data！"},
    {"last data block", Fault::bad_crc().on_block(RECORDS), false, "Failed to Read Record Data！"},
    {"name block", Fault::bad_crc().on_name_block(1), false, "Failed to Read Record Name！"},
};

// Whether a progress dialog's setValue is on the stack: a window-modal one runs the event loop
// in there, and what happens inside it returns into the dialog afterwards. The freed dialog is
// touched only inside Qt, which the address checker does not see, so the test looks at the stack.
bool inside_progress_update()
{
#if __has_include(<execinfo.h>)
    void* frames[256];
    const int depth = backtrace(frames, 256);
    char** names = backtrace_symbols(frames, depth);
    bool inside = false;
    for (int k = 0; names && k < depth && !inside; ++k)
        inside = std::string_view(names[k]).find("_ZN15QProgressDialog8setValueEi") != std::string_view::npos;
    free(names); // NOLINT: backtrace_symbols hands out one malloc'ed block
    return inside;
#else
    return false;
#endif
}

// What the box saw of the read while it was open, and what befell the progress dialog.
struct BoxWatch {
    int opened = 0;
    int opened_inside_progress_update = 0;
    int with_progress_up = 0; // when the box opened and still when it closed
    int progress_deleted_inside_update = 0;
};

class ReadFailureBox : public SpectrumDialogTest {
protected:
    void SetUp() override
    {
        use(4, std::vector<sim::SimRecord>(RECORDS, slot_numbered_record(0.0, "N")));
    }

    // The box stays open for a moment of its own event loop; `progress` tells what it sees.
    void answer_like_a_modal_box(std::function<QProgressDialog*()> progress)
    {
        answers.while_open = [this, progress] {
            ++watch.opened;
            watch.opened_inside_progress_update += inside_progress_update();
            const QPointer<QProgressDialog> up = progress();
            if (up) {
                QObject::connect(up, &QObject::destroyed, [this] {
                    watch.progress_deleted_inside_update += inside_progress_update();
                });
            }
            QEventLoop box;
            QTimer::singleShot(5, &box, &QEventLoop::quit);
            box.exec();
            watch.with_progress_up += up && up->isVisible();
        };
    }

    // The whole read runs before the window handles any of it, as with a meter that answers
    // faster than the window paints: every report, the failure and the end wait in the queue.
    static void all_reports_at_once() { ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000)); }

    // Runs the window's event loop, as the program does, until `done` holds.
    static void run_until(const std::function<bool()>& done)
    {
        QEventLoop window;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (done())
                window.quit();
        });
        poll.start(1);
        QTimer::singleShot(20000, &window, &QEventLoop::quit);
        window.exec();
        ASSERT_TRUE(done());
    }

    void arm(const Case& c)
    {
        answers.asked.clear();
        watch = {};
        meter->clear_faults();
        if (c.fault)
            meter->inject(*c.fault);
        protocol::UnitNumbers units = test_unit_numbers();
        if (c.unknown_spectral_unit)
            units[20] = 60;
        meter->set_unit_numbers(units);
    }

    void expect_one_box_over_the_progress(const Case& c, QWidget& owner)
    {
        EXPECT_EQ(answers.informations(), std::vector<QString>{QString::fromUtf8(c.message)});
        EXPECT_EQ(watch.opened_inside_progress_update, 0) << "a box opened inside a progress update";
        EXPECT_EQ(watch.progress_deleted_inside_update, 0) << "the progress dialog was deleted inside its update";
        EXPECT_EQ(watch.with_progress_up, watch.opened) << "the progress dialog closed under the box";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(owner.findChildren<QProgressDialog*>().empty());
    }

    BoxWatch watch;
};
} // namespace

TEST_F(ReadFailureBox, onThePageComesOverTheProgressAtEveryStageAndTheReadEndsCleanly)
{
    ui::RecordsPage page(*connection, ui::PageTables{test_units(), {}});
    page.set_language(records::Language::English);
    answer_like_a_modal_box([&page] { return page.read_progress(); });
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.stage);
        for (int round = 0; round < ROUNDS; ++round) {
            arm(c);
            page.read_button()->click();
            all_reports_at_once();
            run_until([&] { return !page.reading(); });
            expect_one_box_over_the_progress(c, page);
            EXPECT_EQ(page.table()->model()->rowCount(), 0);
            EXPECT_TRUE(page.read_button()->isEnabled());
        }
    }
}

TEST_F(ReadFailureBox, inTheSpectralDialogComesOverTheProgressAtEveryStageAndTheReadEndsCleanly)
{
    auto dialog = open_dialog(4);
    answer_like_a_modal_box([&dialog] { return dialog->read_progress(); });
    std::vector<Case> cases(std::begin(CASES), std::end(CASES));
    cases.push_back({"unknown spectral unit", std::nullopt, true, "Failed to Read Record Data！"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        for (int round = 0; round < ROUNDS; ++round) {
            arm(c);
            dialog->read_records();
            all_reports_at_once();
            run_until([&] { return !dialog->reading(); });
            expect_one_box_over_the_progress(c, *dialog);
            EXPECT_TRUE(dialog->curves().empty());
            EXPECT_TRUE(dialog->read_btn()->isEnabled());
        }
    }
}

TEST_F(ReadFailureBox, aBoxAskedForWhileAProgressValueLetsEventsThroughOpensAfterwards)
{
    QWidget window;
    window.show();
    QProgressDialog progress(&window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setRange(0, 10);
    progress.show();
    QMetaObject::invokeMethod(
        &window, [&window] { ui::msg(&window, records::Language::English, QStringLiteral("late")); },
        Qt::QueuedConnection);
    ui::set_progress_value(progress, 3);
    EXPECT_EQ(progress.value(), 3);
    EXPECT_TRUE(answers.asked.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.informations(), std::vector<QString>{"late"});
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].parent, &window);
}
