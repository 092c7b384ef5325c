/*
 * Carries out workspace requests on a freedesktop session. Running processes come from the current
 * user's /proc entries. Apps start through the launch-entry callback or the process launcher,
 * watched by an AppStartWatch. Files and links go to xdg-open, watched by an OpenedAppWatch.
 * Reveals ask the file manager over dbus-send and fall back to opening the folder. Completions go
 * through wrappers that ignore an empty callback.
 */
#include "Platform/Linux/XdgWorkspace.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

using Termination = ProcessLauncher::Termination;

// Only a normal exit with status 0 counts; a signal or any other status is a failure.
bool succeeded(Termination termination) { return termination == Termination::exited(0); }

// A file URL goes as its path, which every handler understands. Neither form can start
// with "-" (a path starts with "/", a URL with its scheme), so no text becomes an option.
std::string openArgument(const Url& url) { return url.isFileURL() ? url.path() : url.string(); }

// dbus-send splits array items at commas; an encoded comma names the same file.
std::string dbusArrayItem(const Url& url) {
    std::string text;
    for (char c : url.string()) {
        if (c == ',') text += "%2C";
        else text += c;
    }
    return text;
}

// Only a name made wholly of digits with a positive value is a process: "self", "12a" and "0" give
// none, and so does "-5", which parses but is not positive.
std::optional<std::int32_t> pidNamed(const std::string& name) {
    std::int32_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

} // namespace

XdgWorkspace::XdgWorkspace(ProcessLauncher& launcher, OpenedAppWatch::Services watching, LaunchEntry launchEntry,
                           ActiveProcess activeProcess, FileManager fileManager)
    : launcher_(launcher),
      watching_(std::move(watching)),
      launchEntry_(std::move(launchEntry)),
      activeProcess_(std::move(activeProcess)),
      fileManager_(std::move(fileManager)) {}

// Named after the executable's file name and titled from comm when it is readable, else by that
// same file name; carries the executable's file URL and is active when pid equals activePid.
std::optional<RunningApplication> XdgWorkspace::application(std::int32_t pid,
                                                            std::optional<std::int32_t> activePid) const {
    const auto folder = std::filesystem::path("/proc") / std::to_string(pid);
    std::error_code error;
    // Kernel threads and other users' processes have no readable executable: not apps of ours.
    const auto executable = std::filesystem::read_symlink(folder / "exe", error);
    if (error || executable.empty()) return std::nullopt;
    std::string name;
    if (std::ifstream comm(folder / "comm"); !std::getline(comm, name)) name = executable.filename().string();
    return RunningApplication{executable.filename().string(), name, pid,
                              Url::fileURL(executable.string()), activePid == pid};
}

std::vector<RunningApplication> XdgWorkspace::runningApplications() const {
    // Asked once, so every listed process is compared against the same focused pid.
    const auto activePid = activeProcess_ ? activeProcess_() : std::nullopt;
    const uid_t user = getuid();
    std::vector<RunningApplication> apps;
    std::error_code error;
    // If /proc cannot be opened, the iterator is empty and so is the list.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto pid = pidNamed(entry.path().filename().string());
        if (!pid) continue;
        struct stat info {};
        if (stat(entry.path().c_str(), &info) != 0 || info.st_uid != user) continue;
        // A process may end while the list is read; it is simply left out.
        if (auto app = application(*pid, activePid)) apps.push_back(std::move(*app));
    }
    return apps;
}

std::optional<RunningApplication> XdgWorkspace::frontmostApplication() const {
    // None without an ActiveProcess callback, when it reports no focus, or when that process
    // cannot be read.
    const auto activePid = activeProcess_ ? activeProcess_() : std::nullopt;
    if (!activePid) return std::nullopt;
    return application(*activePid, activePid);
}

void XdgWorkspace::openApplication(const Url& bundle, const OpenConfiguration&, OpenApplicationCompletion done) {
    // Wraps done so that each branch can report without checking for an empty callback.
    auto report = [done](OpenedApplication result) {
        if (done) done(std::move(result));
    };
    const std::string path = bundle.path();
    if (bundle.pathExtension() == "desktop") {
        launchEntry(path, report);
        return;
    }
    if (path == fileViewerBundle) {
        // An empty fileManager_ callback counts as no file manager.
        if (auto entry = fileManager_ ? fileManager_() : std::nullopt) {
            launchEntry(entry->string(), report);
            return;
        }
        const char* home = std::getenv("HOME");
        // An unset or empty HOME falls back to "/"; success reports neither an app nor a failure,
        // and any failure gets the same fixed text.
        open(Url::fileURL(home && *home ? home : "/", true), [report](std::optional<std::string> failure) {
            if (!failure) report({std::nullopt, std::nullopt});
            else report({std::nullopt, std::string("No file manager is installed.")});
        });
        return;
    }
    // Its process id is known once it has started, which may be after its end was told.
    auto pid = std::make_shared<std::atomic<std::int32_t>>(0);
    const std::string name = std::filesystem::path(path).filename().string();
    // Success reports an inactive app named after the executable's file name, with whatever pid
    // the atomic holds by then.
    auto watch = AppStartWatch::make(startWatching(), [report, pid, name, bundle](std::optional<std::string> failure) {
        if (failure) report({std::nullopt, std::move(failure)});
        else report({RunningApplication{name, name, pid->load(), bundle, false}, std::nullopt});
    });
    // Runs with no arguments; the end handler records the pid before the watch hears of the end.
    auto result = launcher_.start(path, {}, ProcessLauncher::ErrorOutput::detached,
                                  [watch, pid](std::int32_t ended, const Termination& termination) {
                                      pid->store(ended);
                                      watch->ended(termination);
                                  });
    if (const auto* failure = result.failure()) {
        report({std::nullopt, failure->message});
        return;
    }
    // Stored before the watch is told of the start, so any report it makes from then on carries
    // the pid.
    pid->store(*result.pid());
    watch->started(*result.pid());
}

void XdgWorkspace::launchEntry(const std::string& entry, const OpenApplicationCompletion& report) {
    // Success here reports no app, since the entry's process is not named.
    auto watch = AppStartWatch::make(startWatching(), [report](std::optional<std::string> failure) {
        report({std::nullopt, std::move(failure)});
    });
    // The launcher logs why an entry did not launch; the user hears that it did not.
    const auto launched =
        launchEntry_ ? launchEntry_(entry, [watch](std::int32_t, const Termination& termination) { watch->ended(termination); })
                     : std::variant<std::int32_t, std::string>(std::string());
    // Without a launchEntry_ callback the result holds the string alternative, so it fails like
    // any launch that returns a reason.
    if (const auto* pid = std::get_if<std::int32_t>(&launched)) {
        watch->started(*pid);
        return;
    }
    // Every returned reason, empty or not, gives this fixed text.
    report({std::nullopt, std::string("The application could not be launched.")});
}

AppStartWatch::Services XdgWorkspace::startWatching() const {
    // Copies the scheduler, clock and activity of watching_ into the services an AppStartWatch
    // takes.
    return {watching_.scheduler, watching_.clock, watching_.activity};
}

std::optional<std::string> XdgWorkspace::openFailure(const Url& url, const Termination& termination) {
    if (succeeded(termination)) return std::nullopt;
    if (termination.reason == Termination::Reason::signaled) return "xdg-open was stopped";
    // xdg-open's documented exit statuses; what it says besides goes to the log.
    switch (termination.code) {
    // Example: status 3 for an https link gives "no web browser was found", for a file URL naming
    // a folder noFileManagerMessage, for other targets the generic text; status 1 reaches the
    // default, "xdg-open ended with status 1".
    case 2: return "it does not exist";
    case 3:
        if (url.scheme() == "http" || url.scheme() == "https") return "no web browser was found";
        // What opens a folder is the file manager: nothing for folders means there is none.
        if (std::error_code error; url.isFileURL() && std::filesystem::is_directory(url.path(), error))
            return noFileManagerMessage;
        return "no app on this computer opens it";
    case 4: return "the app that opens it failed";
    default: return "xdg-open ended with status " + std::to_string(termination.code);
    }
}

void XdgWorkspace::openWithXdg(ProcessLauncher& launcher, const OpenedAppWatch::Services& watching, const Url& url,
                               FailureOf failure, const std::string& missing, OpenCompletion done) {
    const std::string argument = openArgument(url);
    // The watch answers with no termination once the app it watches runs, which is success; with a
    // termination, `failure` judges it, and openFailure gives none for exit 0.
    auto watch = OpenedAppWatch::make(watching, argument,
                                      [done, failure = std::move(failure)](std::optional<Termination> ended) {
                                          if (done) done(ended ? failure(*ended) : std::nullopt);
                                      });
    auto result = launcher.start(xdgOpen, {argument}, ProcessLauncher::ErrorOutput::detached,
                                 [watch](std::int32_t, Termination termination) { watch->ended(termination); });
    if (const auto* started = result.failure()) {
        // A missing xdg-open gets the caller's own text; other start failures keep the launcher's
        // message.
        if (done)
            done(started->reason == ProcessLauncher::Failure::Reason::executableMissing ? missing : started->message);
        return;
    }
    watch->started(*result.pid());
}

void XdgWorkspace::open(const Url& url, OpenCompletion done) {
    openWithXdg(
        launcher_, watching_, url, [url](const Termination& termination) { return openFailure(url, termination); },
        "xdg-open is not installed", std::move(done));
}

void XdgWorkspace::activateFileViewerSelecting(const std::vector<Url>& files, OpenCompletion done) {
    auto report = [done](std::optional<std::string> failure) {
        if (done) done(std::move(failure));
    };
    // An empty list succeeds at once, without starting anything.
    if (files.empty()) {
        report(std::nullopt);
        return;
    }
    std::string items;
    for (const auto& file : files) {
        if (!items.empty()) items += ',';
        items += dbusArrayItem(file);
    }
    // Captures the launcher, not the workspace, which may be gone when dbus-send ends.
    ProcessLauncher& launcher = launcher_;
    // Only the first file's folder is the fallback, even when the files lie in several folders.
    const Url folder = files.front().deletingLastPathComponent();
    // Holds copies of the services, folder and report, so the fallback needs nothing from this
    // workspace.
    auto openFolder = [&launcher, watching = watching_, folder, report] {
        // A folder nothing opens (status 3) means there is no file manager at all.
        openWithXdg(
            launcher, watching, folder,
            [folder](const Termination& termination) {
                if (termination == Termination::exited(3)) return std::optional<std::string>(noFileManagerMessage);
                return openFailure(folder, termination);
            },
            noFileManagerMessage, report);
    };
    // Calls ShowItems with the comma-joined URIs and an empty startup id; only how dbus-send ends
    // is used.
    auto result = launcher_.start(
        dbusSend,
        {"--session", "--print-reply=literal", "--dest=org.freedesktop.FileManager1", "--type=method_call",
         "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems", "array:string:" + items,
         "string:"},
        [openFolder, report](std::int32_t, Termination termination) {
            // Any end but exit 0 falls back to opening the folder.
            if (succeeded(termination)) report(std::nullopt);
            else openFolder();
        });
    // dbus-send could not start, so the fallback runs at once.
    if (!result) openFolder();
}

} // namespace kivo
