/*
 * Runs menu reads off the main thread and brings their results back through the main queue. read()
 * and prefetch() each start a fresh stop source and run the Read service on the executor; the
 * reply posted to the main thread is dropped when the loader is gone (alive_ expired) or its stop
 * source was stopped. Kept replies whose outcome is not noAnswer go through remember() into
 * prefetchedMenus_, which later openings look up by process id.
 */
#include "Kivo/Search/MenuLoader.h"

#include <utility>

namespace kivo {

// Filling in defaults means the lambdas below can call both services without checking for empty
// functions.
MenuLoader::MenuLoader(Services services) : services_(std::move(services)) {
    if (!services_.read) services_.read = [](std::int32_t, const std::string&) { return MenuRead(); };
    if (!services_.prefetchEnabled) services_.prefetchEnabled = [] { return true; };
}

// Stopping both sources covers replies already queued; alive_ expires with the loader for those
// too.
MenuLoader::~MenuLoader() {
    cancelRead();
    cancelPrefetch();
}

void MenuLoader::remember(std::vector<Command> commands, std::int32_t pid) {
    // Example: with 8 pids stored, a ninth new pid clears all 8 and leaves only itself; a pid
    // already stored is just replaced and never clears the rest.
    if (!prefetchedMenus_.contains(pid) && prefetchedMenus_.size() >= storeLimit) prefetchedMenus_.clear();
    prefetchedMenus_[pid] = std::move(commands);
}

void MenuLoader::read(std::int32_t pid, std::string appID, std::function<void(MenuRead)> done) {
    // Stopping the old source before replacing it is what makes the previous read's reply drop
    // itself on arrival.
    cancelRead();
    readStop_ = std::stop_source();
    // The read itself always runs to its end; a cancelled one only has its list dropped.
    services_.executor.run(TaskPriority::userInitiated, [this, alive = std::weak_ptr<const bool>(alive_),
                                                         stop = readStop_.get_token(), read = services_.read,
                                                         &main = services_.main, pid, appID = std::move(appID),
                                                         done = std::move(done)](std::stop_token) mutable {
        // The executor's own stop token is ignored, so the blocking read always finishes; whether
        // its result is wanted is decided afterwards on the main thread.
        auto found = read(pid, appID);
        main.post([this, alive, stop, pid, found = std::move(found), done = std::move(done)]() mutable {
            // alive is checked first because `this` may already be destroyed; stop is the token of
            // this read's own source, so later reads do not affect it.
            if (alive.expired() || stop.stop_requested()) return;
            // Remembering before done() means the callback already sees this list in
            // prefetchedMenus().
            if (found.outcome != MenuRead::Outcome::noAnswer) remember(found.commands, pid);
            done(std::move(found));
        });
    });
}

void MenuLoader::cancelRead() {
    readStop_.request_stop();
}

void MenuLoader::prefetch(std::int32_t pid, std::string appID) {
    cancelPrefetch();
    prefetchStop_ = std::stop_source();
    // The timer delays the read by prefetchDelay; a cancel before it fires stops the token, so
    // nothing is started.
    prefetchTimer_ = services_.scheduler.schedule(prefetchDelay, [this, stop = prefetchStop_.get_token(), pid,
                                                                  appID = std::move(appID)] {
        if (stop.stop_requested()) return;
        // Utility priority, below the userInitiated reads made for an open launcher.
        services_.executor.run(TaskPriority::utility, [this, alive = std::weak_ptr<const bool>(alive_), stop,
                                                       read = services_.read, &main = services_.main, pid,
                                                       appID](std::stop_token) {
            auto found = read(pid, appID);
            main.post([this, alive, stop, pid, found = std::move(found)]() mutable {
                // prefetchEnabled is asked again here, so turning the setting off while the read
                // ran drops its list.
                if (alive.expired() || stop.stop_requested() || !services_.prefetchEnabled()) return;
                if (found.outcome != MenuRead::Outcome::noAnswer) remember(std::move(found.commands), pid);
            });
        });
    });
}

void MenuLoader::cancelPrefetch() {
    prefetchStop_.request_stop();
    // Resetting the token keeps a later cancel from cancelling the same timer twice.
    if (prefetchTimer_) services_.scheduler.cancel(prefetchTimer_);
    prefetchTimer_ = {};
}

// Only the read-ahead stops; a running read() can still remember its list when it replies.
void MenuLoader::forget() {
    cancelPrefetch();
    prefetchedMenus_.clear();
}

} // namespace kivo
