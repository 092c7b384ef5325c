#include "Platform/Linux/OpenedAppWatch.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace kivo {

namespace {

// What xdg-open runs that answers by its exit: the desktops' openers where a desktop is named, and
// its own helpers, which are given a file to tell its type (xdg-mime) or to find a viewer for it
// (run-mailcap, mimeopen) and may take long on a busy machine.
constexpr std::array<std::string_view, 14> openersAndHelpers = {
    "gio", "gvfs-open", "gnome-open", "mate-open", "exo-open", "kde-open", "kde-open5",
    "kfmclient", "dde-open", "enlightenment_open", "gdbus", "xdg-mime", "run-mailcap", "mimeopen"};

// Scripts run through their interpreter go by the script's name.
constexpr std::array<std::string_view, 5> interpreters = {"sh", "dash", "bash", "perl", "python3"};

bool answersByItsExit(const std::vector<std::string>& command) {
    const auto named = [](const std::string& argument) {
        const std::string program = std::filesystem::path(argument).filename().string();
        return std::find(openersAndHelpers.begin(), openersAndHelpers.end(), program) != openersAndHelpers.end();
    };
    if (named(command.front())) return true;
    const std::string program = std::filesystem::path(command.front()).filename().string();
    const bool interpreted = std::find(interpreters.begin(), interpreters.end(), program) != interpreters.end();
    return interpreted && command.size() > 1 && named(command[1]);
}

std::string describe(const ProcessLauncher::Termination& termination) {
    if (termination.reason == ProcessLauncher::Termination::Reason::signaled)
        return "signal " + std::to_string(termination.code);
    return "status " + std::to_string(termination.code);
}

} // namespace

std::shared_ptr<OpenedAppWatch> OpenedAppWatch::make(Services services, std::string item, Outcome outcome) {
    return std::shared_ptr<OpenedAppWatch>(
        new OpenedAppWatch(std::move(services), std::move(item), std::move(outcome)));
}

OpenedAppWatch::OpenedAppWatch(Services services, std::string item, Outcome outcome)
    : services_(std::move(services)), item_(std::move(item)), outcome_(std::move(outcome)) {}

bool OpenedAppWatch::runsApp(const ChildProcess& child, const std::vector<std::string>& opener, std::string_view item) {
    const std::vector<std::string>& command = child.commandLine;
    // Ended, or one of xdg-open's own subshells, which carries the item in xdg-open's arguments.
    if (item.empty() || command.empty() || command == opener) return false;
    if (answersByItsExit(command)) return false;
    // Within an argument too: a browser named with "%s" in $BROWSER may get "--url=<item>".
    return std::any_of(command.begin() + 1, command.end(),
                       [item](const std::string& argument) { return argument.find(item) != std::string::npos; });
}

void OpenedAppWatch::started(std::int32_t opener) {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    opener_ = opener;
    lookAfter(firstLook);
}

void OpenedAppWatch::lookAfter(Seconds delay) {
    next_ = services_.scheduler.schedule(delay, [self = shared_from_this()] {
        std::unique_lock lock(self->mutex_);
        const bool wasTold = self->told_;
        self->look();
        if (wasTold || !self->told_) return;
        lock.unlock();
        self->outcome_(std::nullopt);
    });
}

void OpenedAppWatch::look() {
    if (ended_) return;
    const std::vector<std::string> opener = services_.commandLine(opener_);
    const std::vector<ChildProcess> children =
        opener.empty() ? std::vector<ChildProcess>() : services_.children(opener_);
    if (app_) {
        const auto same = std::find_if(children.begin(), children.end(),
                                       [this](const ChildProcess& child) { return child.pid == app_->pid; });
        // Still running a program of its own: it may have outlived a start that fails.
        if (same != children.end() && !same->commandLine.empty() && same->commandLine != opener) {
            settleOrLookAgain();
            return;
        }
        app_.reset();
        settling_.reset();
    }
    for (const ChildProcess& child : children) {
        if (runsApp(child, opener, item_)) {
            app_ = child;
            settling_.emplace(services_.clock.now());
            // The kernel counts its rest from its start: a look that comes late may find it has
            // opened, and the next one may come after its end.
            settleOrLookAgain();
            return;
        }
    }
    lookAfter(wait_);
    watched_ += wait_;
    // A busy machine can hold xdg-open and its helpers back for a minute: only their rest counts,
    // or the app it finally runs would start and end between two rare looks. Once it has decided,
    // nothing more is read for the pace.
    if (!decided_) {
        const ProcessActivity::Tree tree = services_.activity ? services_.activity(opener_) : ProcessActivity::Tree{};
        decided_ = (tree.rest ? *tree.rest : watched_) >= closeWatch;
    }
    wait_ = std::min(decided_ ? rarestLook : longestLook, wait_ * 2);
}

void OpenedAppWatch::settleOrLookAgain() {
    const auto tree = services_.activity ? services_.activity(app_->pid) : ProcessActivity::Tree{};
    if (settling_->looked(services_.clock.now(), tree)) {
        told_ = true;
        return;
    }
    lookAfter(settling_->nextLook(services_.clock.now()));
}

void OpenedAppWatch::ended(const Termination& termination) {
    std::unique_lock lock(mutex_);
    if (ended_) return;
    ended_ = true;
    if (next_) services_.scheduler.cancel(next_);
    if (told_) {
        // The open was told long ago; how the app fared since is its own business.
        services_.log.notice("%{public}s, which an item was opened with, has ended (xdg-open ended with %{public}s)",
                             app_->name, describe(termination));
        return;
    }
    told_ = true;
    lock.unlock();
    outcome_(termination);
}

} // namespace kivo
