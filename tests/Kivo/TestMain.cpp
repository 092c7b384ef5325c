// One QApplication for every test of the application library, as the real app has one.
#include "Kivo/Shell/QtOwnEventLoop.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The event loop the real app runs.
    std::optional<kivo::QtOwnEventLoop> ownEventLoop(std::in_place);
    QApplication app(argc, argv);
    ownEventLoop.reset();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
