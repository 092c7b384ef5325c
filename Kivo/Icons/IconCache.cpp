/*
 * Finds the icon for a command by checking, in order: a file target, a menu item, a clipboard
 * entry with a source app, a capability definition, and finally a per-command-id memo of
 * `computed`. `remembered` keeps the non-file icons in `icons_` under string keys ("clipboard.",
 * "app." or the command id). File icons go into a bounded QCache. The stock icons are read lazily,
 * once. A preload is a chain of main-queue posts, each computing one icon and posting the next,
 * until the run's token is cancelled, the cache is destroyed (`alive_` expires) or the list ends.
 */
#include "Kivo/Icons/IconCache.h"

#include <utility>

namespace kivo {

// A cursor through one preload list. `next` is the index of the command whose icon is computed on
// the next step.
struct IconCache::PreloadRun {
    std::vector<Command> commands;
    std::size_t next = 0;
    std::stop_token token;
};

namespace {

// The browser icon is the icon of the app registered to open https URLs. Any failed step yields
// none, and the callers then use the action icon.
std::optional<QIcon> browserIcon(IconProvider& provider) {
    auto https = Url::parse("https:");
    if (!https) return std::nullopt;
    auto browser = provider.applicationPathOpening(*https);
    if (!browser) return std::nullopt;
    return provider.iconForFile(*browser);
}

} // namespace

IconCache::IconCache(IconProvider& provider, MainQueue& mainQueue)
    : provider_(provider),
      mainQueue_(mainQueue),
      fileIcons_(fileIconLimit) {}

IconCache::~IconCache() = default;

void IconCache::readStockIcons() { stock(); }

const IconCache::StockIcons& IconCache::stock() {
    if (!stock_) stock_ = StockIcons{provider_.settingsIcon(), provider_.appIcon(), browserIcon(provider_)};
    return *stock_;
}

QIcon IconCache::icon(const Command& command) {
    const Command::Target& target = command.target();
    // A file's own icon wins over its kind: a menu command that names a file shows that file.
    if (const auto* file = target.getIf<Command::Target::File>()) return fileIcon(file->url.path());
    if (command.kind() == Command::Kind::menuItem) return menuIcon_.value_or(stock().action);
    if (const auto* clipboard = target.getIf<Command::Target::Clipboard>();
        clipboard && !clipboard->sourceAppID.empty())
        return clipboardIcon(clipboard->sourceAppID);
    if (const auto* definition = target.getIf<Command::Target::Definition>()) {
        if (const auto* capability = definition->definition.getIf<ActionDefinition::Capability>())
            return iconOf(capability->capability.app());
    }
    // Computed once per command id. A later call with the same id gets the stored icon even if
    // that command's kind has changed.
    return remembered(command.id(), [&] { return computed(command); });
}

QIcon IconCache::fileIcon(const std::string& path) {
    const QString key = QString::fromStdString(path);
    if (const QIcon* cached = fileIcons_.object(key)) return *cached;
    QIcon icon = provider_.iconForFile(path);
    // The QCache takes ownership of the new copy and deletes it on eviction once 128 entries are
    // held. The local icon is returned rather than the cached pointer.
    fileIcons_.insert(key, new QIcon(icon));
    return icon;
}

QIcon IconCache::clipboardIcon(const std::string& sourceAppID) {
    // Keyed by the source app, so every clipboard entry from that app shares one lookup. Without
    // an app path the icon falls back to the clipboard symbol, then to the action icon.
    return remembered("clipboard." + sourceAppID, [&] {
        if (auto app = provider_.applicationPath(sourceAppID)) return provider_.iconForFile(*app);
        return provider_.symbol("list.clipboard").value_or(stock().action);
    });
}

QIcon IconCache::iconOf(const Capability::App& app) {
    // System Events maps straight to the settings icon and never reaches the memo.
    if (app.bundleID == systemEventsBundleID) return stock().settings;
    const std::string path = app.url.path();
    return remembered("app." + path, [&] { return provider_.iconForFile(path); });
}

QIcon IconCache::computed(const Command& command) {
    switch (command.kind()) {
    case Command::Kind::setting: return stock().settings;
    case Command::Kind::app:
        if (const auto* app = command.target().getIf<Command::Target::App>())
            return provider_.iconForFile(app->url.path());
        return stock().action;
    case Command::Kind::webSearch: return stock().browser.value_or(stock().action);
    default: return stock().action;
    }
}

QIcon IconCache::remembered(const std::string& key, const std::function<QIcon()>& compute) {
    if (auto found = icons_.find(key); found != icons_.end()) return found->second;
    // `compute` runs only on a miss. `emplace` returns the element it just stored, which is then
    // returned.
    return icons_.emplace(key, compute()).first->second;
}

TaskHandle IconCache::preload(std::vector<Command> commands) {
    std::stop_source source;
    // The handle takes the stop source, so cancelling it requests a stop that the token in each
    // step then sees.
    auto run = std::make_shared<PreloadRun>(PreloadRun{std::move(commands), 0, source.get_token()});
    if (preloadsHeld_)
        heldPreloads_.push_back(std::move(run));
    else
        scheduleStep(std::move(run));
    return TaskHandle(std::move(source));
}

void IconCache::releasePreloads() {
    preloadsHeld_ = false;
    // A run cancelled meanwhile ends at its first step.
    for (auto& run : std::exchange(heldPreloads_, {})) scheduleStep(std::move(run));
}

void IconCache::scheduleStep(std::shared_ptr<PreloadRun> run) {
    mainQueue_.post([this, alive = std::weak_ptr<const bool>(alive_), run] {
        // Expiry is checked before anything touches `this`. The other two tests end a cancelled or
        // finished run.
        if (alive.expired() || run->token.stop_requested() || run->next >= run->commands.size()) return;
        // The cursor advances before the icon is computed, then the next command is posted as a
        // separate turn of the main loop.
        icon(run->commands[run->next++]);
        scheduleStep(run);
    });
}

} // namespace kivo
