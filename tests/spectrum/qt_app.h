#pragma once
// One QApplication for the whole test program (widgets need it; gtest_main does not make one).
#include <QApplication>

#include <memory>

namespace vx::test {

inline QApplication& qt_app()
{
    static int argc = 1;
    static char name[] = "vx-spectrum-test";
    static char* argv[] = {name, nullptr};
    static auto app = std::make_unique<QApplication>(argc, argv);
    return *app;
}

} // namespace vx::test
