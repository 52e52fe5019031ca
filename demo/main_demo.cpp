// vantrollix-demo: the program with a simulated meter plugged in at the HID seam.
//
//   vantrollix-demo                          family 4, 120 named records
//   vantrollix-demo --family 6 --records 40  a power meter with exchangeable probes
//   vantrollix-demo --family 4 --mode 1      the PPFD mode
//   vantrollix-demo --autoload --english     reads the records at once, in English
#include "app/startup.h"
#include "demo/demo_catalogue.h"
#include "ui/main_window.h"
#include "ui/records_page.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

struct DemoOptions {
    vx::demo::DemoSettings meter;
    bool autoload = false;
    bool english = false;
};

std::optional<int> integer_option(const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name)) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok) {
        throw std::invalid_argument("--" + name.toStdString() + " needs a whole number");
    }
    return value;
}

DemoOptions parse(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vantrollix with a simulated light meter."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("family"), QStringLiteral("Model family of the meter, 1 to 6 (default 4)."),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("mode"),
                      QStringLiteral("Measuring mode for families 1 and 4: 0 normal, 1 PPFD (default 0)."),
                      QStringLiteral("m")});
    parser.addOption({QStringLiteral("records"), QStringLiteral("Number of stored records (default 120)."),
                      QStringLiteral("count")});
    parser.addOption({QStringLiteral("report-delay-us"),
                      QStringLiteral("Microseconds per USB report (default 1000, like the real meter)."),
                      QStringLiteral("us")});
    parser.addOption({QStringLiteral("autoload"), QStringLiteral("Read the records as soon as the meter is ready.")});
    parser.addOption({QStringLiteral("english"), QStringLiteral("Start in English.")});
    parser.process(app); // prints help or an unknown-option error and exits

    DemoOptions options;
    options.meter.family = integer_option(parser, QStringLiteral("family")).value_or(options.meter.family);
    options.meter.mode = integer_option(parser, QStringLiteral("mode")).value_or(options.meter.mode);
    options.meter.records = integer_option(parser, QStringLiteral("records")).value_or(options.meter.records);
    if (const auto delay = integer_option(parser, QStringLiteral("report-delay-us"))) {
        if (*delay < 0) {
            throw std::invalid_argument("--report-delay-us must not be negative");
        }
        options.meter.report_delay = std::chrono::microseconds{*delay};
    }
    options.autoload = parser.isSet(QStringLiteral("autoload"));
    options.english = parser.isSet(QStringLiteral("english"));
    return options;
}

// Presses the page's read button once the supervisor reports the meter ready.
void read_when_ready(vx::ui::MainWindow& window)
{
    auto* wait = new QTimer(&window);
    QObject::connect(wait, &QTimer::timeout, &window, [&window, wait] {
        if (!window.connection().ready()) {
            return;
        }
        wait->stop();
        wait->deleteLater();
        window.page().read_button()->click();
    });
    wait->start(100);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DemoOptions options;
    std::shared_ptr<vx::sim::SimulatedInstrument> meter;
    try {
        options = parse(app);
        meter = vx::demo::make_demo_instrument(options.meter);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "vantrollix-demo: %s\n", error.what());
        return 2;
    }
    return vx::app::run(
        app, [&meter] { return meter->backend(); },
        [&options](vx::ui::MainWindow& window) {
            if (options.english) {
                window.language(vx::records::Language::English);
            }
            if (options.autoload) {
                read_when_ready(window);
            }
        });
}
