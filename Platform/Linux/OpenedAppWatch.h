#pragma once
// Tells how an open handed to xdg-open came out. Where no desktop is named, xdg-open runs the app
// it chose in the foreground, as a child of its own with the item among the app's arguments, and
// ends only when that app ends; its status then tells of the app's later fate, not of the open.
// So the outcome is xdg-open's end while it is still deciding, and success once the app it
// started has settled (StartSettling). While xdg-open decides, its children are its own subshells,
// which carry xdg-open's command line, tools such as sed and grep, which do not carry the item,
// and its helpers that are given a file (xdg-mime, run-mailcap), which are known by name: however
// slowly a busy machine runs them, none is taken for the app.
#include "Platform/Clock.h"
#include "Platform/Linux/AppStartWatch.h"
#include "Platform/Linux/ChildProcess.h"
#include "Platform/Linux/ProcessActivity.h"
#include "Platform/Logger.h"
#include "Platform/ProcessLauncher.h"
#include "Platform/Scheduler.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class OpenedAppWatch final : public std::enable_shared_from_this<OpenedAppWatch> {
public:
    using Termination = ProcessLauncher::Termination;
    // Called once: with none once the app runs, or with how xdg-open ended before that.
    using Outcome = std::function<void(std::optional<Termination> ended)>;

    struct Services {
        // Any thread schedules on it; it must outlive the process launcher's children.
        Scheduler& scheduler;
        Clock& clock;
        std::function<std::vector<ChildProcess>(std::int32_t parent)> children = &ChildProcess::of;
        std::function<std::vector<std::string>(std::int32_t pid)> commandLine = &ChildProcess::commandLineOf;
        // What a process and those it started are doing.
        std::function<ProcessActivity::Tree(std::int32_t pid)> activity = &ProcessActivity::ofTree;
        // Where the end of an app that opened an item is told.
        Logger log = {};
    };

    // An app that cannot start fails before it has settled, and xdg-open tells that failure.
    static constexpr Seconds settleTime = StartSettling::settleTime;
    // The first look at xdg-open's children, and the longest wait between two looks for as long as
    // xdg-open takes to decide: until it and what it runs have rested closeWatch, where the kernel
    // counts their rest, else for closeWatch. Looks come ever more rarely after that: an xdg-open
    // that runs something no look recognises costs next to nothing while Kivo rests.
    static constexpr Seconds firstLook{0.05};
    static constexpr Seconds longestLook{0.5};
    static constexpr Seconds closeWatch{15.0};
    static constexpr Seconds rarestLook{60.0};

    // Watches the opening of `item` (the argument xdg-open was given).
    static std::shared_ptr<OpenedAppWatch> make(Services services, std::string item, Outcome outcome);

    // xdg-open runs as `opener`; called once, on the thread that started it.
    void started(std::int32_t opener);
    // xdg-open ended; on any thread, maybe before started().
    void ended(const Termination& termination);

    // Whether `child` of xdg-open, whose own command line is `opener`, runs an app with `item`.
    static bool runsApp(const ChildProcess& child, const std::vector<std::string>& opener, std::string_view item);

private:
    OpenedAppWatch(Services services, std::string item, Outcome outcome);

    // Looks at xdg-open's children; with the lock held.
    void look();
    void lookAfter(Seconds delay);
    // Tells the app opened once it has settled, else looks at it again; with the lock held.
    void settleOrLookAgain();

    Services services_;
    const std::string item_;
    Outcome outcome_;
    std::mutex mutex_;
    std::int32_t opener_ = 0;
    bool ended_ = false;
    bool told_ = false;
    // A child that runs an app, until it is told or has gone, and how far it has settled.
    std::optional<ChildProcess> app_;
    std::optional<StartSettling> settling_;
    Seconds wait_ = firstLook;
    // How long looks have found no app.
    Seconds watched_{0};
    // xdg-open and what it runs have rested closeWatch: the looks thin out.
    bool decided_ = false;
    Scheduler::Token next_;
};

} // namespace kivo
