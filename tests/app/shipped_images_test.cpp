// The icon and status images ship in the form the window and the desktop need.
#include "support/qt_app.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <set>

namespace vx::test {
namespace {

QString resource(const char* name)
{
    return QStringLiteral(VX_SOURCE_DIR "/resources/") + QString::fromLatin1(name);
}

TEST(ShippedImages, theWindowIconHoldsEverySizeWindowsAsksFor)
{
    qt_app();
    QImageReader reader(resource("image/app_icon_trimmed.ico"));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    std::set<int> sizes;
    do {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), image.height());
        sizes.insert(image.width());
    } while (reader.jumpToNextImage());
    for (int size : {16, 32, 48, 256}) {
        EXPECT_TRUE(sizes.count(size)) << size;
    }
}

TEST(ShippedImages, statusImagesFitTheStatusBarAndDiffer)
{
    qt_app();
    const QImage on(resource("image/led_on.png"));
    const QImage off(resource("image/led_off.png"));
    ASSERT_FALSE(on.isNull());
    ASSERT_FALSE(off.isNull());
    EXPECT_LE(on.height(), 30); // the status label is 30 pixels high
    EXPECT_EQ(on.size(), off.size());
    const QColor lit = on.pixelColor(on.width() / 2, on.height() / 2);
    EXPECT_GT(lit.green(), lit.red() + 60); // a green lamp when on
    const QColor dark = off.pixelColor(off.width() / 2, off.height() / 2);
    EXPECT_LT(std::abs(dark.green() - dark.red()), 20); // grey when off

    const QImage desktop(resource("image/app_icon.png"));
    EXPECT_EQ(desktop.size(), QSize(256, 256));
}

} // namespace
} // namespace vx::test
