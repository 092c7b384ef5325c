#pragma once
// The workspace of a freedesktop session: opens through xdg-open, reveals through the file
// manager's D-Bus interface, and lists the user's processes from /proc. Every tool is
// started through the process launcher, never a shell.
#include "Platform/Linux/OpenedAppWatch.h"
#include "Platform/ProcessLauncher.h"
#include "Platform/Workspace.h"

#include <filesystem>
#include <variant>

namespace kivo {

class XdgWorkspace final : public Workspace {
public:
    static constexpr const char* xdgOpen = "/usr/bin/xdg-open";
    static constexpr const char* dbusSend = "/usr/bin/dbus-send";

    // The process that owns the focused window, none when no window has focus. The shell
    // supplies it from the window manager; the workspace cannot see windows itself.
    using ActiveProcess = std::function<std::optional<std::int32_t>()>;

    // The desktop entry of the user's file manager, none when there is none.
    using FileManager = std::function<std::optional<std::filesystem::path>()>;
    // The file viewer the launcher always lists, which lives on the other platform only.
    static constexpr const char* fileViewerBundle = "/System/Library/CoreServices/Finder.app";

    // Launches a desktop entry for the user to keep (GioAppLauncher): the app's process id, or why
    // it did not launch. `ended` hears how the app ended, where that can be known.
    using LaunchEntry = std::function<std::variant<std::int32_t, std::string>(
        const std::string& entryPath, ProcessLauncher::TerminationHandler ended)>;

    // The launcher must outlive the children this workspace starts. `watching` tells when the app
    // xdg-open started runs.
    XdgWorkspace(ProcessLauncher& launcher, OpenedAppWatch::Services watching, LaunchEntry launchEntry,
                 ActiveProcess activeProcess, FileManager fileManager = {});

    std::vector<RunningApplication> runningApplications() const override;
    using Workspace::runningApplications;
    std::optional<RunningApplication> frontmostApplication() const override;

    // A desktop entry is launched through `launchEntry`, the file viewer as the user's file
    // manager (its entry, else the home folder opened); anything else is run as the app's
    // executable. Each is started for the user to keep, as is what opens a file, folder or link.
    // An app that fails as it starts did not open (AppStartWatch): `done` hears once it has run a
    // while, or ended. The configuration has no counterpart here: the window manager decides
    // about focus.
    void openApplication(const Url& bundle, const OpenConfiguration& configuration,
                         OpenApplicationCompletion done) override;
    // A folder that nothing opens fails with noFileManagerMessage. Succeeds once the app that
    // opens it runs (OpenedAppWatch): how that app ends later is no failure of the open.
    void open(const Url& url, OpenCompletion done) override;
    // Falls back to opening the first file's folder when no file manager answers; fails with
    // noFileManagerMessage when nothing opens that folder either.
    void activateFileViewerSelecting(const std::vector<Url>& files, OpenCompletion done) override;

    static constexpr const char* noFileManagerMessage = "no file manager was found";

    // Why xdg-open did not open `url`, from how it ended; none when it opened.
    using Termination = ProcessLauncher::Termination;
    static std::optional<std::string> openFailure(const Url& url, const Termination& termination);

private:
    using FailureOf = std::function<std::optional<std::string>(const Termination&)>;
    // Hands `url` to xdg-open: `done` hears none once the app that opens it runs or xdg-open
    // succeeded, else `failure` of how xdg-open ended, or `missing` when there is no xdg-open.
    // Static: a reveal falls back to it once its workspace may be gone.
    static void openWithXdg(ProcessLauncher& launcher, const OpenedAppWatch::Services& watching, const Url& url,
                            FailureOf failure, const std::string& missing, OpenCompletion done);

    std::optional<RunningApplication> application(std::int32_t pid, std::optional<std::int32_t> activePid) const;

    void launchEntry(const std::string& entry, const OpenApplicationCompletion& report);
    AppStartWatch::Services startWatching() const;

    ProcessLauncher& launcher_;
    OpenedAppWatch::Services watching_;
    LaunchEntry launchEntry_;
    ActiveProcess activeProcess_;
    FileManager fileManager_;
};

} // namespace kivo
