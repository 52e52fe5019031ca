// Loading the style sheet: its image names become paths to the images beside it.
#include "ui/style_sheet.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace vx::test {
namespace {

// Builds small resource folders on disk, loads each through ui::original_style and checks the
// returned text, then does the same with the shipped resources. The loader takes the resource root
// and looks for ui/psblue.css below it, so the tests plant their sheet, or something that is no
// sheet, at that name. An empty string is the loader's answer for no usable sheet. Paths cross
// from Qt to the standard library as UTF-16, which keeps characters outside ASCII intact.
std::filesystem::path to_path(const QString& text)
{
    return std::filesystem::path(text.toStdU16String());
}

// Creates the parent folders first, since QFile::open does not. The file is closed on return, so
// the loader sees all the bytes. A failed ASSERT leaves only this helper, not the calling test.
void write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

TEST(StyleSheet, everyImageNameBecomesTheAbsolutePathOfTheImageFolder)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vx style XXXXXX")); // a space in the path too
    ASSERT_TRUE(dir.isValid());
    write(dir.filePath(QStringLiteral("ui/psblue.css")),
          QByteArray("\xEF\xBB\xBFQCheckBox::indicator:checked { image: url(\":/qss/psblack/checkbox_checked.png\"); }\n"
                     "QScrollBar::up-arrow { image: url(\":/qss/psblack/add_top.png\"); } /* 中文 */\n"));

    const QString style = ui::original_style(to_path(dir.path()));
    // The folder is never created here: absolutePath() works on the text alone, so the expected
    // names do not depend on images being present.
    const QString images = QDir(dir.filePath(QStringLiteral("ui/psblack"))).absolutePath();
    // The three leading bytes EF BB BF decode to U+FEFF, which must not stay in front of the first
    // selector.
    EXPECT_FALSE(style.startsWith(QChar(0xFEFF)));
    EXPECT_TRUE(style.startsWith(QStringLiteral("QCheckBox")));
    EXPECT_FALSE(style.contains(QStringLiteral(":/qss/psblack")));
    EXPECT_EQ(style.count(images + QStringLiteral("/")), 2);
    EXPECT_TRUE(style.contains(images + QStringLiteral("/checkbox_checked.png")));
    EXPECT_FALSE(images.contains(QLatin1Char('\\')));
    EXPECT_TRUE(QDir::isAbsolutePath(images));
    EXPECT_TRUE(style.contains(QStringLiteral("中文"))); // read as UTF-8
}

TEST(StyleSheet, aMissingSheetGivesNoStyle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(ui::original_style(to_path(dir.path())).isEmpty());
}

// Whatever lies at the sheet's name, the start neither waits for it nor fills its memory.
TEST(StyleSheet, aPipeADeviceAFolderOrAnOversizedFileGivesNoStyleAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a pipe", [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
        {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        {"2 MiB", [](const std::filesystem::path& at) { std::filesystem::resize_file((std::ofstream(at), at), 2 << 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so nothing has to be cleared between them.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto root = to_path(dir.path());
        std::filesystem::create_directory(root / "ui");
        c.make(root / "ui" / "psblue.css");
        EXPECT_TRUE(ui::original_style(root).isEmpty());
    }
}

TEST(StyleSheet, theShippedSheetNamesOnlyImagesThatExist)
{
    const auto resources = std::filesystem::path(VX_SOURCE_DIR) / "resources";
    const QString style = ui::original_style(resources);
    ASSERT_FALSE(style.isEmpty());
    // Group 1 is the path without its optional quotes: url("/a/b.png") and url(/a/b.png) both give
    // /a/b.png.
    static const QRegularExpression url(QStringLiteral("url\\(\"?([^\")]+)\"?\\)"));
    int images = 0;
    for (const auto& match : url.globalMatch(style)) {
        const QString file = match.captured(1);
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        ++images;
    }
    // Without a minimum, a sheet in which the pattern matched nothing would pass with no image
    // checked.
    EXPECT_GT(images, 20);
}

} // namespace
} // namespace vx::test
