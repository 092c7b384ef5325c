/*
 * Checks the in-memory workspace. The test sets running applications as a list and looks them up
 * by bundle ID. Opening an application or a URL is recorded and answered from what the test
 * scripted beforehand. Callbacks run before the open call returns, so each result can be checked
 * straight after the call.
 */
#include "Platform/Memory/MemoryWorkspace.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The bundle ID fills both of the first two fields, and the path becomes a directory file URL.
RunningApplication app(const char* bundleID, std::int32_t pid, const char* path, bool active = false) {
    return {bundleID, bundleID, pid, Url::fileURL(path, true), active};
}

} // namespace

TEST(Workspace, RunningAppsOfOneBundleIdKeepTheSystemsOrder) {
    MemoryWorkspace workspace;
    workspace.setRunningApplications({app("org.example.notes", 30, "/opt/Notes.app"),
                                      app("org.example.mail", 10, "/opt/Mail.app", true),
                                      app("org.example.notes", 20, "/home/me/Notes.app"),
                                      app("org.example.Notes", 40, "/opt/Other.app")});
    // Matching is exact and case-sensitive, so "org.example.Notes" at pid 40 is left out. The list
    // order is kept (30 before 20) rather than sorted by pid.
    const auto notes = workspace.runningApplications("org.example.notes");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].processIdentifier, 30);
    EXPECT_EQ(notes[1].processIdentifier, 20);
    EXPECT_TRUE(workspace.runningApplications("org.example.missing").empty());
    // The frontmost application is the entry marked active.
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, 10);
}

TEST(MemoryWorkspace, RecordsOpensAndAnswersAsScripted) {
    MemoryWorkspace workspace;
    const auto notes = Url::fileURL("/opt/Notes.app", true);
    const auto running = app("org.example.notes", 7, "/opt/Notes.app");
    // Only this URL has a scripted answer. Any other URL is answered with
    // missingApplicationMessage.
    workspace.setOpenApplicationResult(notes, {running, std::nullopt});
    std::vector<Workspace::OpenedApplication> results;
    workspace.openApplication(notes, {.activates = false, .addsToRecentItems = false},
                              [&](Workspace::OpenedApplication result) { results.push_back(result); });
    workspace.openApplication(Url::fileURL("/opt/Gone.app", true), {},
                              [&](Workspace::OpenedApplication result) { results.push_back(result); });
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].application, running);
    EXPECT_EQ(results[1].error, std::string(MemoryWorkspace::missingApplicationMessage));
    // The configuration given to each call is kept with its record.
    EXPECT_FALSE(workspace.openedApplications()[0].configuration.activates);

    const auto page = *Url::parse("https://example.com/");
    const auto broken = *Url::parse("unknown-scheme:x");
    // Only a URL marked this way reports openFailureMessage; other URLs report nullopt.
    workspace.failOpening(broken);
    std::vector<std::optional<std::string>> failures;
    workspace.open(page, [&](std::optional<std::string> failure) { failures.push_back(failure); });
    workspace.open(broken, [&](std::optional<std::string> failure) { failures.push_back(failure); });
    EXPECT_EQ(failures, (std::vector<std::optional<std::string>>{
                            std::nullopt, std::string(MemoryWorkspace::openFailureMessage)}));
    // Both URLs are recorded, the failing one included.
    EXPECT_EQ(workspace.opened(), (std::vector<Url>{page, broken}));
}
