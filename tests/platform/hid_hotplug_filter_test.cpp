#include "platform/hid_hotplug.h"
#include "platform/hid_hotplug_filter.h"
#include "broadcast_bytes.h"
#include "event_loop.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

using namespace vx::platform;
using vx::test::interface_broadcast;

namespace {

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override { vx::test::qt_app(); }

    // Feeds one WM_DEVICECHANGE to the filter as Windows would; answers the filter's verdict.
    bool send(std::uintptr_t wparam, std::u16string_view path, std::uint32_t device_type = 5,
              const QByteArray& event_type = "windows_generic_MSG")
    {
        auto record = interface_broadcast(path, device_type);
        NativeMessage msg{nullptr, WM_DEVICECHANGE, wparam, reinterpret_cast<std::intptr_t>(record.data())};
        qintptr result = 42;
        const bool consumed = filter.nativeEventFilter(event_type, &msg, &result);
        EXPECT_EQ(result, 0);
        return consumed;
    }

    QStringList events;
    HidHotplugFilter filter{[this](const QString& event) { events << event; }};
};

} // namespace

TEST_F(FilterTest, MatchingBroadcastCallsBackLaterFromTheEventLoopNeverInsideTheFilter)
{
    EXPECT_FALSE(send(DBT_DEVICEARRIVAL, vx::test::METER_PATH));
    EXPECT_TRUE(events.isEmpty());
    vx::test::run_pending_events();
    EXPECT_EQ(events, QStringList{"arrival"});

    EXPECT_FALSE(send(DBT_DEVICEREMOVECOMPLETE, u"\\\\?\\hid#vid_2047&pid_0301&mi_00#x"));
    vx::test::run_pending_events();
    EXPECT_EQ(events, (QStringList{"arrival", "removal"}));
}

TEST_F(FilterTest, EachInterfaceOfTheMeterGivesItsOwnCallback)
{
    send(DBT_DEVICEARRIVAL, u"\\\\?\\HID#VID_2047&PID_0301&MI_00#a");
    send(DBT_DEVICEARRIVAL, u"\\\\?\\HID#VID_2047&PID_0301&MI_01#b");
    vx::test::run_pending_events();
    EXPECT_EQ(events, (QStringList{"arrival", "arrival"}));
}

TEST_F(FilterTest, OtherDevicesEventKindsDeviceTypesAndMessageSourcesPassUnnoticed)
{
    EXPECT_FALSE(send(DBT_DEVICEARRIVAL, vx::test::OTHER_PATH));
    EXPECT_FALSE(send(0x8001, vx::test::METER_PATH));                          // query remove
    EXPECT_FALSE(send(0x8003, vx::test::METER_PATH));                          // remove pending
    EXPECT_FALSE(send(DBT_DEVICEARRIVAL, vx::test::METER_PATH, 2));            // a volume
    EXPECT_FALSE(send(DBT_DEVICEARRIVAL, vx::test::METER_PATH, 5, "xcb_generic_event_t"));
    NativeMessage no_record{nullptr, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0};
    EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", &no_record, nullptr));
    vx::test::run_pending_events();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FilterTest, CloseIsSafeTwiceAndDropsEventsNotYetDelivered)
{
    send(DBT_DEVICEARRIVAL, vx::test::METER_PATH);
    filter.close();
    filter.close();
    send(DBT_DEVICEREMOVECOMPLETE, vx::test::METER_PATH);
    vx::test::run_pending_events();
    EXPECT_TRUE(events.isEmpty());
}

TEST(HidHotplugInstall, NeedsAnApplicationAndOffWindowsRegistersNoWindowsFilter)
{
    vx::test::qt_app();
    EXPECT_FALSE(HidHotplugFilter([](const QString&) {}).register_window(0));
    QWidget window;
    auto hotplug = install_hid_hotplug(&window, [](const QString&) {});
    // Linux answers with the udev monitor where the system offers one, else with nothing.
    EXPECT_EQ(dynamic_cast<HidHotplugFilter*>(hotplug.get()), nullptr);
    if (hotplug) {
        hotplug->close();
        hotplug->close();
    }
}
