// One QApplication on the X server for the app's display tests, which need Qt's own
// connection; without a display it runs offscreen so that every test can skip.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", hasDisplay ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
