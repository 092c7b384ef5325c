#include "Kivo/Search/MenuLoader.h"

#include <utility>

namespace kivo {

MenuLoader::MenuLoader(Services services) : services_(std::move(services)) {
    if (!services_.read) services_.read = [](std::int32_t, const std::string&) { return std::vector<Command>(); };
    if (!services_.prefetchEnabled) services_.prefetchEnabled = [] { return true; };
}

MenuLoader::~MenuLoader() {
    cancelRead();
    cancelPrefetch();
}

void MenuLoader::remember(std::vector<Command> commands, std::int32_t pid) {
    if (!prefetchedMenus_.contains(pid) && prefetchedMenus_.size() >= storeLimit) prefetchedMenus_.clear();
    prefetchedMenus_[pid] = std::move(commands);
}

void MenuLoader::read(std::int32_t pid, std::string appID, std::function<void(std::vector<Command>)> done) {
    cancelRead();
    readStop_ = std::stop_source();
    // The read itself always runs to its end; a cancelled one only has its list dropped.
    services_.executor.run(TaskPriority::userInitiated, [this, alive = std::weak_ptr<const bool>(alive_),
                                                         stop = readStop_.get_token(), read = services_.read,
                                                         &main = services_.main, pid, appID = std::move(appID),
                                                         done = std::move(done)](std::stop_token) mutable {
        auto commands = read(pid, appID);
        main.post([this, alive, stop, pid, commands = std::move(commands), done = std::move(done)]() mutable {
            if (alive.expired() || stop.stop_requested()) return;
            remember(commands, pid);
            done(std::move(commands));
        });
    });
}

void MenuLoader::cancelRead() {
    readStop_.request_stop();
}

void MenuLoader::prefetch(std::int32_t pid, std::string appID) {
    cancelPrefetch();
    prefetchStop_ = std::stop_source();
    prefetchTimer_ = services_.scheduler.schedule(prefetchDelay, [this, stop = prefetchStop_.get_token(), pid,
                                                                  appID = std::move(appID)] {
        if (stop.stop_requested()) return;
        services_.executor.run(TaskPriority::utility, [this, alive = std::weak_ptr<const bool>(alive_), stop,
                                                       read = services_.read, &main = services_.main, pid,
                                                       appID](std::stop_token) {
            auto commands = read(pid, appID);
            main.post([this, alive, stop, pid, commands = std::move(commands)]() mutable {
                if (alive.expired() || stop.stop_requested() || !services_.prefetchEnabled()) return;
                remember(std::move(commands), pid);
            });
        });
    });
}

void MenuLoader::cancelPrefetch() {
    prefetchStop_.request_stop();
    if (prefetchTimer_) services_.scheduler.cancel(prefetchTimer_);
    prefetchTimer_ = {};
}

void MenuLoader::forget() {
    cancelPrefetch();
    prefetchedMenus_.clear();
}

} // namespace kivo
