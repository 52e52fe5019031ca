#include "app/command_line.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace vx::app {
namespace {

// Options Qt's application object takes for itself; they are not ours to refuse.
bool qt_option(const QString& name)
{
    static const QStringList qt = {
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("reverse"),
        QStringLiteral("session"), QStringLiteral("style"), QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"), QStringLiteral("display"), QStringLiteral("geometry"),
        QStringLiteral("font"), QStringLiteral("fn"), QStringLiteral("bg"), QStringLiteral("background"),
        QStringLiteral("fg"), QStringLiteral("foreground"), QStringLiteral("btn"), QStringLiteral("button"),
        QStringLiteral("name"), QStringLiteral("title"), QStringLiteral("visual"), QStringLiteral("ncols"),
        QStringLiteral("cmap"), QStringLiteral("im"), QStringLiteral("nograb"), QStringLiteral("dograb"),
        QStringLiteral("sync"), QStringLiteral("graphicssystem"), QStringLiteral("testability"),
        QStringLiteral("qdebug")};
    return qt.contains(name);
}

} // namespace

std::optional<int> answer_command_line(int argc, char** argv, const std::string& hid_library)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-platform offscreen" is one of Qt's options, not eight letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Vantrollix " VX_VERSION ": reads the records of the handheld light meter over USB,\n"
                       "shows their spectra and exports them to Excel files.\n"
                       "Choices (language, window, export folder) are remembered between runs."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments)) {
        for (const QString& name : parser.unknownOptionNames()) {
            if (!qt_option(name)) {
                std::fprintf(stderr, "vantrollix: %s\nTry 'vantrollix --help'.\n", qPrintable(parser.errorText()));
                return 2;
            }
        }
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                       QStringLiteral("vantrollix"))),
                   stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("vantrollix %s\nQt %s (running %s)\nHID library: %s\n", VX_VERSION, QT_VERSION_STR, qVersion(),
                    hid_library.c_str());
        return 0;
    }
    return std::nullopt;
}

} // namespace vx::app
