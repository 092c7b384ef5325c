// One QApplication on the X server for the app's display tests, which need Qt's own
// connection; without a display it runs offscreen so that every test can skip.
#include "Kivo/Shell/QtOwnEventLoop.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv) {
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", hasDisplay ? "xcb" : "offscreen");
    // The event loop the real app runs.
    std::optional<kivo::QtOwnEventLoop> ownEventLoop(std::in_place);
    QApplication app(argc, argv);
    ownEventLoop.reset();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
