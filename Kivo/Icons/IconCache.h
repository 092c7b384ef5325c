#pragma once
// Turns a command into the icon its row shows, and remembers it so that scrolling and re-typing
// do not ask the desktop again. File icons are kept for the 128 most recently used files; every
// other icon stays for the life of the cache. Main thread only.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/Qt/IconProvider.h"

#include <QCache>
#include <QIcon>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kivo {

class IconCache {
public:
    static constexpr qsizetype fileIconLimit = 128;
    // The scripting host whose capabilities are system settings rather than an app of their own.
    static constexpr std::string_view systemEventsBundleID = "com.apple.systemevents";

    // Reads nothing yet: the first icon read loads the desktop's image readers, which the launch
    // should not wait for. Both services must outlive the cache.
    IconCache(IconProvider& provider, MainQueue& mainQueue);
    ~IconCache();
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    QIcon icon(const Command& command);

    // Reads the settings, fallback and browser icons, once for the life of the cache (a later
    // change of the default browser is not seen). Rows call it when they first need one; the app
    // calls it soon after the launch so that the first rows do not wait for it.
    void readStockIcons();

    // Computes the commands' icons in order, one per turn of the main loop so typing stays
    // responsive. Cancelling the handle stops before the next command; icons already computed
    // stay. The caller cancels the run of an older command list when it starts a newer one.
    TaskHandle preload(std::vector<Command> commands);
    // Preloads asked for while held start at releasePreloads(): the launch holds them until
    // the panel's first frame is up, which the first icons from the desktop's theme would delay.
    void holdPreloads() { preloadsHeld_ = true; }
    void releasePreloads();

    // The icon of the app whose menus the Menus scope lists. Menu rows read it on every call,
    // so a new one shows at once.
    const std::optional<QIcon>& menuIcon() const { return menuIcon_; }
    void setMenuIcon(std::optional<QIcon> icon) { menuIcon_ = std::move(icon); }

private:
    struct PreloadRun;

    QIcon fileIcon(const std::string& path);
    QIcon clipboardIcon(const std::string& sourceAppID);
    QIcon iconOf(const Capability::App& app);
    QIcon computed(const Command& command);
    QIcon remembered(const std::string& key, const std::function<QIcon()>& compute);
    void scheduleStep(std::shared_ptr<PreloadRun> run);

    IconProvider& provider_;
    MainQueue& mainQueue_;
    std::unordered_map<std::string, QIcon> icons_;
    QCache<QString, QIcon> fileIcons_;
    std::optional<QIcon> menuIcon_;
    struct StockIcons {
        QIcon settings;
        QIcon action;
        std::optional<QIcon> browser;
    };
    const StockIcons& stock();

    std::optional<StockIcons> stock_;
    bool preloadsHeld_ = false;
    std::vector<std::shared_ptr<PreloadRun>> heldPreloads_;
    // Steps still queued when the cache goes away find this expired and do nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace kivo
