#pragma once
// One QApplication for the whole test program; gtest_main does not make one. It is destroyed
// when the tests end, before the toolkit's own static data (input devices) is torn down.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {

inline std::unique_ptr<QApplication>& qt_app_holder()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

class QtAppEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { qt_app_holder().reset(); }
};

inline QApplication& qt_app()
{
    static int argc = 1;
    static char name[] = "vx-app-test";
    static char* argv[] = {name, nullptr};
    auto& app = qt_app_holder();
    if (!app) {
        app = std::make_unique<QApplication>(argc, argv);
        ::testing::AddGlobalTestEnvironment(new QtAppEnvironment); // gtest owns environments
    }
    return *app;
}

} // namespace vx::test
