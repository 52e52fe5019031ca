#include "support/qt_app.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {
namespace {
std::unique_ptr<QApplication> g_app;

class QtAppEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { g_app.reset(); }
};

// Registered before main runs the tests; gtest owns environments. This file is linked whenever
// a test calls qt_app(), so the registration comes with it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
} // namespace

QApplication& qt_app()
{
    static int argc = 1;
    static char name[] = "vx-test";
    static char* argv[] = {name, nullptr};
    // Remembered choices (language, window size, export folder) go to a folder of this run
    // only: tests neither read the user's nor leave theirs behind.
    static QTemporaryDir config_home;
    qputenv("XDG_CONFIG_HOME", config_home.path().toLocal8Bit());
    if (!g_app)
        g_app = std::make_unique<QApplication>(argc, argv);
    return *g_app;
}

} // namespace vx::test
