#include "Platform/Linux/XdgWorkspace.h"
#include "Platform/Memory/RecordingProcessLauncher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <unistd.h>

using namespace kivo;
using Termination = ProcessLauncher::Termination;
using Failure = ProcessLauncher::Failure;
using Launch = RecordingProcessLauncher::Launch;

namespace {

Url url(const char* text) { return *Url::parse(text); }

class XdgWorkspaceTest : public ::testing::Test {
protected:
    Launch onlyLaunch() {
        auto launches = launcher.launches();
        EXPECT_EQ(launches.size(), 1u);
        return launches.empty() ? Launch{} : launches.front();
    }
    std::int32_t lastPid() { return launcher.launches().back().pid.value_or(-1); }

    RecordingProcessLauncher launcher;
    std::optional<std::int32_t> activePid;
    XdgWorkspace workspace{launcher, [this] { return activePid; }};
};

} // namespace

TEST_F(XdgWorkspaceTest, OpensAWebAddressAsItsTextAndAFileByItsPath) {
    struct Row {
        const char* name;
        Url target;
        std::string argument;
    };
    const Row rows[] = {
        {"web", url("https://example.com/search?q=a%20b&x=1"), "https://example.com/search?q=a%20b&x=1"},
        {"file", Url::fileURL("/home/me/My Notes/-draft,v2.txt"), "/home/me/My Notes/-draft,v2.txt"},
        {"folder", Url::fileURL("/home/me/Projects", true), "/home/me/Projects"},
    };
    for (const auto& row : rows) {
        RecordingProcessLauncher rowLauncher;
        XdgWorkspace rowWorkspace(rowLauncher, nullptr);
        rowWorkspace.open(row.target, nullptr);
        ASSERT_EQ(rowLauncher.launches().size(), 1u) << row.name;
        EXPECT_EQ(rowLauncher.launches()[0].executable, "/usr/bin/xdg-open") << row.name;
        EXPECT_EQ(rowLauncher.launches()[0].arguments, std::vector<std::string>{row.argument}) << row.name;
    }
}

TEST_F(XdgWorkspaceTest, OpenReportsWhyTheHandlerFailed) {
    struct Row {
        const char* name;
        Url target;
        std::optional<Termination> end;  // none: xdg-open does not start
        std::optional<std::string> failure;
    };
    const Row rows[] = {
        {"opened", url("https://example.com/"), Termination::exited(0), std::nullopt},
        {"no browser", url("https://example.com/"), Termination::exited(3), "no web browser was found"},
        {"no handler", url("mailto:someone@example.com"), Termination::exited(3), "no app on this computer opens it"},
        {"missing file", Url::fileURL("/home/me/gone.txt"), Termination::exited(2), "it does not exist"},
        {"handler failed", Url::fileURL("/home/me/a.txt"), Termination::exited(4), "the app that opens it failed"},
        {"other status", url("https://example.com/"), Termination::exited(1), "xdg-open ended with status 1"},
        {"stopped", url("https://example.com/"), Termination::signaled(SIGKILL), "xdg-open was stopped"},
        {"not installed", url("https://example.com/"), std::nullopt, "xdg-open is not installed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingProcessLauncher rowLauncher;
        XdgWorkspace rowWorkspace(rowLauncher, nullptr);
        if (!row.end)
            rowLauncher.failStarts(XdgWorkspace::xdgOpen,
                                   {Failure::Reason::executableMissing, "No such file or directory"});
        std::vector<std::optional<std::string>> answers;
        rowWorkspace.open(row.target, [&](std::optional<std::string> failure) { answers.push_back(failure); });
        if (row.end) {
            EXPECT_TRUE(answers.empty()) << "not before xdg-open has ended";
            rowLauncher.finish(rowLauncher.launches().back().pid.value_or(-1), *row.end);
        }
        EXPECT_EQ(answers, std::vector<std::optional<std::string>>{row.failure});
    }
}

TEST_F(XdgWorkspaceTest, RevealsThroughTheFileManagerInterface) {
    workspace.activateFileViewerSelecting({Url::fileURL("/home/me/a,b.txt"), Url::fileURL("/home/me/c d.txt")});
    const auto launch = onlyLaunch();
    EXPECT_EQ(launch.executable, "/usr/bin/dbus-send");
    EXPECT_EQ(launch.arguments,
              (std::vector<std::string>{"--session", "--print-reply=literal", "--dest=org.freedesktop.FileManager1",
                                        "--type=method_call", "/org/freedesktop/FileManager1",
                                        "org.freedesktop.FileManager1.ShowItems",
                                        "array:string:file:///home/me/a%2Cb.txt,file:///home/me/c%20d.txt",
                                        "string:"}));
    launcher.finish(lastPid(), Termination::exited(0));
    EXPECT_EQ(launcher.launches().size(), 1u);  // answered: no fallback
}

TEST_F(XdgWorkspaceTest, RevealFallsBackToOpeningTheFolder) {
    const std::vector<Url> files{Url::fileURL("/home/me/Reports/q1.pdf"), Url::fileURL("/tmp/other.txt")};
    workspace.activateFileViewerSelecting(files);
    launcher.finish(lastPid(), Termination::exited(1));  // no file manager on the bus
    auto launches = launcher.launches();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].executable, "/usr/bin/xdg-open");
    EXPECT_EQ(launches[1].arguments, std::vector<std::string>{"/home/me/Reports"});

    RecordingProcessLauncher noBus;
    noBus.failStarts(XdgWorkspace::dbusSend, {Failure::Reason::executableMissing, "No such file or directory"});
    XdgWorkspace(noBus, nullptr).activateFileViewerSelecting(files);
    launches = noBus.launches();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].arguments, std::vector<std::string>{"/home/me/Reports"});

    workspace.activateFileViewerSelecting({});
    EXPECT_EQ(launcher.launches().size(), 2u);
}

TEST_F(XdgWorkspaceTest, LaunchesADesktopEntryWithGio) {
    std::vector<Workspace::OpenedApplication> results;
    auto record = [&](Workspace::OpenedApplication result) { results.push_back(std::move(result)); };
    const auto entry = Url::fileURL("/usr/share/applications/org.example.Notes.desktop");
    workspace.openApplication(entry, {.activates = false, .addsToRecentItems = false}, record);
    EXPECT_EQ(onlyLaunch().executable, "/usr/bin/gio");
    EXPECT_EQ(onlyLaunch().arguments,
              (std::vector<std::string>{"launch", "/usr/share/applications/org.example.Notes.desktop"}));
    EXPECT_TRUE(results.empty());
    launcher.finish(lastPid(), Termination::exited(0));
    workspace.openApplication(entry, {}, record);
    launcher.finish(lastPid(), Termination::exited(2));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (Workspace::OpenedApplication{std::nullopt, std::nullopt}));
    EXPECT_EQ(results[1].application, std::nullopt);
    EXPECT_TRUE(results[1].error.has_value());
}

TEST_F(XdgWorkspaceTest, TheFileViewerOpensAsTheUsersFileManager) {
    std::vector<Workspace::OpenedApplication> results;
    auto record = [&](Workspace::OpenedApplication result) { results.push_back(std::move(result)); };
    const auto viewer = Url::fileURL(XdgWorkspace::fileViewerBundle, true);

    std::optional<std::filesystem::path> fileManager = "/usr/share/applications/org.example.Files.desktop";
    XdgWorkspace withEntry(launcher, {}, [&] { return fileManager; });
    withEntry.openApplication(viewer, {}, record);
    EXPECT_EQ(onlyLaunch().executable, "/usr/bin/gio");
    EXPECT_EQ(onlyLaunch().arguments,
              (std::vector<std::string>{"launch", "/usr/share/applications/org.example.Files.desktop"}));
    launcher.finish(lastPid(), Termination::exited(0));

    // Without a file manager's entry the home folder opens with whatever handles folders.
    fileManager.reset();
    const char* home = std::getenv("HOME");
    withEntry.openApplication(viewer, {}, record);
    workspace.openApplication(viewer, {}, record);
    const auto launches = launcher.launches();
    ASSERT_EQ(launches.size(), 3u);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(launches[i].executable, "/usr/bin/xdg-open");
        EXPECT_EQ(launches[i].arguments, std::vector<std::string>{home && *home ? home : "/"});
    }
    launcher.finish(*launches[1].pid, Termination::exited(0));
    launcher.finish(*launches[2].pid, Termination::exited(4));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], (Workspace::OpenedApplication{std::nullopt, std::nullopt}));
    EXPECT_EQ(results[1], (Workspace::OpenedApplication{std::nullopt, std::nullopt}));
    EXPECT_TRUE(results[2].error.has_value());
}

TEST_F(XdgWorkspaceTest, RunsAnyOtherAppAsItsExecutable) {
    std::vector<Workspace::OpenedApplication> results;
    auto record = [&](Workspace::OpenedApplication result) { results.push_back(std::move(result)); };
    const auto app = Url::fileURL("/opt/notes/bin/notes");
    workspace.openApplication(app, {}, record);
    EXPECT_EQ(onlyLaunch().executable, "/opt/notes/bin/notes");
    EXPECT_TRUE(onlyLaunch().arguments.empty());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (Workspace::OpenedApplication{RunningApplication{"notes", "notes", lastPid(), app, false},
                                                        std::nullopt}));

    launcher.failStarts("/opt/gone/app", {Failure::Reason::executableMissing, "No such file or directory"});
    workspace.openApplication(Url::fileURL("/opt/gone/app"), {}, record);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], (Workspace::OpenedApplication{std::nullopt, std::string("No such file or directory")}));
}

TEST_F(XdgWorkspaceTest, ListsThisProcessAmongTheRunningApps) {
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    const std::string comm = executable.filename().string().substr(0, 15);  // the kernel's limit
    const auto apps = workspace.runningApplications(executable.filename().string());
    const auto self = std::ranges::find(apps, static_cast<std::int32_t>(getpid()),
                                        &RunningApplication::processIdentifier);
    ASSERT_NE(self, apps.end());
    EXPECT_EQ(*self, (RunningApplication{executable.filename().string(), comm, getpid(),
                                         Url::fileURL(executable.string()), false}));
    for (const auto& app : apps) EXPECT_FALSE(app.isActive);
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
}

TEST_F(XdgWorkspaceTest, MarksTheProcessOfTheActiveWindowAsFront) {
    activePid = getpid();
    const auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->processIdentifier, getpid());
    EXPECT_TRUE(front->isActive);
    int active = 0;
    for (const auto& app : workspace.runningApplications()) {
        if (app.isActive) {
            ++active;
            EXPECT_EQ(app.processIdentifier, getpid());
        }
    }
    EXPECT_EQ(active, 1);
}
