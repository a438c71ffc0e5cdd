#include <QApplication>
#include <gtest/gtest.h>

// The widget tests on Windows run with the system's own platform plugin
// (under Wine: Wine's windows on the session's display).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
