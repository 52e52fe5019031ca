// The choices kept between runs: read only from a regular file of sensible size, and sizes
// never beyond the screen.
#include "support/qt_app.h"

#include "ui/remembered_choices.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace vx::test {
namespace {
namespace fs = std::filesystem;

// Checks what the remembered-choice functions do with the one settings file they share, whose path
// comes from remembered_choices_file(). Each test plants a file at that path, calls the read and
// write functions, then looks at the results and at the file itself. Because that path is shared
// state, the tests clear it before planting and remove it at the end, so neither inherits the
// other's choices.
TEST(RememberedChoices, aPipeOrADeviceAsTheChoicesFileIsNeitherReadNorWritten)
{
    qt_app();
    const fs::path file = ui::remembered_choices_file().toStdString();
    fs::create_directories(file.parent_path());
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"2 MiB", [&] { fs::resize_file((std::ofstream(file), file), 2 << 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself, not its target; mkfifo and create_symlink both fail if the name
        // is still taken.
        fs::remove(file);
        c.make();
        // symlink_status does not follow links, so the /dev/zero case compares the link and not
        // the device behind it.
        const auto before = fs::symlink_status(file).type();
        EXPECT_EQ(ui::remembered_language(), std::nullopt);
        EXPECT_FALSE(ui::remembered_spectral_size().isValid());
        EXPECT_TRUE(ui::remembered_window_geometry().isEmpty());
        ui::remember_language(ui::Language::English);
        ui::remember_spectral_size(QSize(900, 500));
        EXPECT_EQ(fs::symlink_status(file).type(), before) << "the file was replaced";
    }
    fs::remove(file);
    ui::remember_language(ui::Language::English);
    EXPECT_EQ(ui::remembered_language(), ui::Language::English) << "a regular file serves again";
    fs::remove(file);
}

TEST(RememberedChoices, aSizeBeyondTheScreenIsFittedToItWhenReadAndWhenKept)
{
    qt_app();
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    const fs::path file = ui::remembered_choices_file().toStdString();
    fs::remove(file);
    {
        // The inner scope matters: QSettings writes its values out when destroyed, before the read
        // below.
        QSettings written(ui::remembered_choices_file(), QSettings::IniFormat);
        written.setValue(QStringLiteral("spectral/size"), QSize(1000000000, 1000000000));
    }
    EXPECT_EQ(ui::remembered_spectral_size(), screen);
    ui::remember_spectral_size(QSize(1000000000, 300));
    // Reads the stored value directly, so fitting on read cannot hide an unfitted write. On a
    // 1920x1080 screen, 1000000000x300 is kept as 1920x300.
    EXPECT_EQ(QSettings(ui::remembered_choices_file(), QSettings::IniFormat).value(QStringLiteral("spectral/size")).toSize(),
              QSize(screen.width(), std::min(300, screen.height())));
    const QSize small(screen.width() / 2, screen.height() / 2);
    ui::remember_spectral_size(small);
    EXPECT_EQ(ui::remembered_spectral_size(), small);
    EXPECT_FALSE(ui::fitted_window_size(QSize(-5, 10)).isValid());
    fs::remove(file);
}

} // namespace
} // namespace vx::test
