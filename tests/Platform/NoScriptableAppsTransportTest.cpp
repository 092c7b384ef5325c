/*
 * Checks the transport used where no app takes Apple events. No app is running, opening fails with
 * a message, and a send fails with SendError -600 carrying the same message.
 */
#include "Platform/Linux/NoScriptableAppsTransport.h"

#include <gtest/gtest.h>

using namespace kivo;
using D = AppleEventDescriptor;
using namespace std::chrono_literals;

TEST(NoScriptableAppsTransport, NothingRunsStartsOrAnswers) {
    NoScriptableAppsTransport transport;
    EXPECT_TRUE(transport.runningApps("com.apple.systemevents").empty());
    auto opened = transport.openInBackground(Url::fileURL("/Applications/Music.app", true));
    EXPECT_FALSE(opened.app);
    EXPECT_EQ(opened.error, "The application isn't running.");
    auto reply = transport.send(D::event(D::code("core"), D::code("getd"), 1), 30s);
    EXPECT_EQ(std::get<AppleEventTransport::SendError>(reply),
              (AppleEventTransport::SendError{-600, "The application isn't running."}));
}
