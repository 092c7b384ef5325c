/*
 * Checks that the application's event dispatcher is not the GLib one and that QT_NO_GLIB is left
 * unset afterwards. Also checks that building and dropping a QtOwnEventLoop leaves any QT_NO_GLIB
 * value the user already set exactly as it was.
 */
#include "Kivo/Shell/QtOwnEventLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kivo {
namespace {

// The test program makes its application the way Kivo's main() does.
TEST(QtOwnEventLoopTest, TheApplicationRunsQtsOwnLoopAndProgramsItStartsDoNotInheritTheChoice) {
    ASSERT_NE(QCoreApplication::eventDispatcher(), nullptr);
    EXPECT_FALSE(QCoreApplication::eventDispatcher()->inherits("QEventDispatcherGlib"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_NO_GLIB"));
}

TEST(QtOwnEventLoopTest, AChoiceTheUserMadeIsKept) {
    // Three values the user might have set, so that neither the value nor whether the variable is
    // set is changed.
    for (const char* value : {"1", "0", ""}) {
        qputenv("QT_NO_GLIB", value);
        { QtOwnEventLoop ownLoop; }
        EXPECT_TRUE(qEnvironmentVariableIsSet("QT_NO_GLIB")) << '"' << value << '"';
        EXPECT_EQ(qgetenv("QT_NO_GLIB"), QByteArray(value));
    }
    // Unset at the end so later tests in this program see the environment as it was.
    qunsetenv("QT_NO_GLIB");
}

} // namespace
} // namespace kivo
