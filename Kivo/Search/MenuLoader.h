#pragma once
// Reads app menus off the main thread for the search model: once per opening for the app the
// launcher opened over, and ahead of time for an app that stayed active for a moment. Keeps the
// lists of up to 8 apps by process id so that a later opening answers at once. Main thread only.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "KivoCore/Accessibility/MenuReader.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class MenuLoader {
public:
    static constexpr std::size_t storeLimit = 8;
    // Apps passed through quicker than this are not read.
    static constexpr Seconds prefetchDelay{0.4};

    // Reads one app's menu commands; blocks, and runs off the main thread.
    using Read = std::function<MenuRead(std::int32_t pid, const std::string& appID)>;

    struct Services {
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
        Read read;
        // Asked again when a read-ahead finishes: turned off meanwhile, its list is dropped.
        std::function<bool()> prefetchEnabled;
    };

    explicit MenuLoader(Services services);
    ~MenuLoader();
    MenuLoader(const MenuLoader&) = delete;
    MenuLoader& operator=(const MenuLoader&) = delete;

    const std::map<std::int32_t, std::vector<Command>>& prefetchedMenus() const { return prefetchedMenus_; }
    // A ninth app empties the store first: there is no least-recently-used order to keep.
    void remember(std::vector<Command> commands, std::int32_t pid);

    // Reads for the open launcher, replacing a read still running. Unless cancelled first, the list
    // is remembered and then handed to `done` on the main thread. A read the bus did not answer is
    // not remembered: it says nothing about the app.
    void read(std::int32_t pid, std::string appID, std::function<void(MenuRead)> done);
    void cancelRead();

    // Reads after `prefetchDelay` and only remembers the list; each call replaces the last.
    void prefetch(std::int32_t pid, std::string appID);
    void cancelPrefetch();
    // Stops the read-ahead and empties the store.
    void forget();

private:
    Services services_;
    std::map<std::int32_t, std::vector<Command>> prefetchedMenus_;
    std::stop_source readStop_{std::nostopstate};
    std::stop_source prefetchStop_{std::nostopstate};
    Scheduler::Token prefetchTimer_;
    // Replies posted after the loader is gone find this expired.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace kivo
