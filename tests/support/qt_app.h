#pragma once
// One QApplication for the whole test program (widgets need it; gtest_main does not make one),
// made on first use. It is destroyed when the tests end, still inside main: destroyed later,
// among the exit handlers, it would outlive parts of Qt it still needs and crash.
#include <QApplication>

namespace vx::test {

QApplication& qt_app();

} // namespace vx::test
