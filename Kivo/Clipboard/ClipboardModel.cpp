// The controller's lifecycle: start, open, close, stop; the reactions to new copies and to
// settings changes; the usage figures; and the way every store call leaves and re-enters the
// main thread.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "KivoClipboard/ClipboardError.h"

namespace kivo {

ClipboardModel::ClipboardModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      selecting_({.entries = entries_,
                  .selectionChanged = [this] { emit selectionChanged(); },
                  .focusChanged = [this] { emit focusedIDChanged(); }}),
      calls_(services_.storeThread, services_.main),
      reading_({.store = calls_,
                .executor = services_.executor,
                .settings = services_.settings,
                .recognize = services_.recognizeText,
                .updateUsage = [this](std::function<void()> then) { updateUsage(std::move(then)); },
                .refresh =
                    [this] {
                        // Only an open history shows the new text.
                        if (isOpen_) refresh();
                    }}),
      quickLook_({.host = *this,
                  .store = calls_,
                  .executor = services_.executor,
                  .fileExists = services_.fileExists,
                  .temporaryRoot = services_.temporaryRoot,
                  .changed = [this] { emit isQuickLookOpenChanged(); },
                  .show = [this](const std::vector<Url>& urls) { onQuickLook(urls); },
                  .hide = [this] { onCloseQuickLook(); }}),
      transfer_({.host = *this,
                 .store = calls_,
                 .executor = services_.executor,
                 .dragSource = *this,
                 .fileExists = services_.fileExists,
                 .temporaryRoot = services_.temporaryRoot,
                 .chooseExportLocation = services_.chooseExportLocation,
                 .performDrag = services_.performDrag,
                 .dragReadTimeout = services_.dragReadTimeout,
                 .protect = [this](bool protect) { onPresentationProtection(protect); }}),
      preview_({.host = *this,
                .store = calls_,
                .executor = services_.executor,
                .settings = services_.settings,
                .quickLook = quickLook_}),
      keys_(*this, services_.settings),
      renaming_({.host = *this,
                 .store = calls_,
                 .focus = [this](const Uuid& id) { selecting_.setFocus(id); },
                 .renamingChanged = [this] { emit isRenamingChanged(); },
                 .titleChanged = [this] { emit renameTitleChanged(); }}) {}

ClipboardModel::~ClipboardModel() {
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    searchTask_.cancel();
    // The settings outlive the model; their callback must not reach it any more.
    if (calls_.isOpen()) services_.settings.setOnChange([] {});
}

void ClipboardModel::setStatus(std::optional<std::string> status) { assign(status_, std::move(status), &ClipboardModel::statusChanged); }

void ClipboardModel::start(std::optional<std::filesystem::path> file, bool monitorsClipboard, std::function<void()> done) {
    if (!done) done = [] {};
    if (calls_.isOpen() || isStarting_) return done();
    std::filesystem::path path;
    try {
        path = file ? *file : services_.defaultFile();
    } catch (...) {
        setStatus(messageOf(std::current_exception()));
        assign(startError_, status_, &ClipboardModel::startErrorChanged);
        return done();
    }
    isStarting_ = true;
    std::weak_ptr<bool> alive = calls_.alive();
    MainQueue& main = services_.main;
    auto openStore = services_.openStore;
    services_.storeThread.run(TaskPriority::utility, [this, alive, &main, openStore, path, monitorsClipboard,
                                                      done](std::stop_token) {
        Store opened;
        std::exception_ptr error;
        try {
            opened = openStore(path);
        } catch (...) {
            error = std::current_exception();
        }
        main.post([this, alive, opened, error, monitorsClipboard, done] {
            if (alive.expired()) return;
            isStarting_ = false;
            if (error || !opened) {
                setStatus(error ? messageOf(error)
                                : std::string(ClipboardError::errorDescription(ClipboardError::Case::storage)));
                assign(startError_, status_, &ClipboardModel::startErrorChanged);
                return done();
            }
            calls_.setStore(opened);
            assign(startError_, std::optional<std::string>(), &ClipboardModel::startErrorChanged);
            prune([this, monitorsClipboard, done](Outcome<bool> pruned) {
                // A failed prune is shown, and the history still starts.
                if (pruned.error) setStatus(messageOf(pruned.error));
                std::weak_ptr<bool> alive = calls_.alive();
                if (monitorsClipboard && services_.makeMonitor) monitor_ = services_.makeMonitor(calls_.store());
                if (monitor_) {
                    monitor_->onChange = [this, alive] {
                        if (!alive.expired()) historyChanged();
                    };
                    monitor_->onStatus = [this, alive](std::optional<std::string> message) {
                        if (!alive.expired()) setStatus(std::move(message));
                    };
                    monitor_->start();
                }
                services_.settings.setOnChange([this, alive] {
                    if (!alive.expired()) settingsChanged();
                });
                assign(isReady_, true, &ClipboardModel::isReadyChanged);
                refresh();
                updateUsage(done);
                reading_.start();
            });
        });
    });
}

void ClipboardModel::historyChanged() {
    refresh();
    updateUsage();
    reading_.start();
}

void ClipboardModel::settingsChanged() {
    // Re-based, so that a change of settings never records what is on the clipboard already.
    if (monitor_) {
        monitor_->stop();
        monitor_->rebase(services_.changeCount ? services_.changeCount() : 0);
        monitor_->start();
    }
    const std::uint64_t revision = ++settingsRevision_;
    if (!calls_.isOpen()) return;
    prune([this, revision](Outcome<bool> pruned) {
        // Only the latest of several quick changes speaks and refreshes.
        if (revision != settingsRevision_) return;
        if (pruned.error) setStatus(messageOf(pruned.error));
        refresh();
        updateUsage();
    });
}

void ClipboardModel::prune(std::function<void(Outcome<bool>)> then) {
    const ClipboardLimits limits = services_.settings.limits();
    const auto now = services_.clock.wallNow();
    onStore<bool>(
        [limits, now](ClipboardHistoryStore& store, std::stop_token) {
            store.prune(limits, now);
            return true;
        },
        std::move(then));
}

void ClipboardModel::updateUsage(std::function<void()> done) {
    if (!done) done = [] {};
    if (!calls_.isOpen()) return done();
    onStore<std::pair<std::size_t, std::int64_t>>(
        [](ClipboardHistoryStore& store, std::stop_token) { return std::pair(store.count(), store.byteCount()); },
        [this, done](Outcome<std::pair<std::size_t, std::int64_t>> figures) {
            if (figures.value) {
                assign(totalCount_, static_cast<qint64>(figures.value->first), &ClipboardModel::totalCountChanged);
                assign(storedBytes_, static_cast<qint64>(figures.value->second), &ClipboardModel::storedBytesChanged);
            }
            done();
        });
}

void ClipboardModel::open(Mode mode, std::optional<RunningApplication> target) {
    assign(mode_, mode, &ClipboardModel::modeChanged);
    target_ = std::move(target);
    isOpen_ = true;
    ++focusToken_;
    emit focusTokenChanged();
    setQuery("");
    setFilter(ClipboardFilter::all);
    limit_ = pageSize;
    selecting_.reset();
    assign(cleanPreview_, std::optional<std::string>(), &ClipboardModel::cleanPreviewChanged);
    setStatus(std::nullopt);
    preview_.clear();
    transfer_.removeDragFiles();
    assign(copiedIDs_, {}, &ClipboardModel::copiedIDsChanged);
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    copiedTimer_ = {};
    refresh();
}

void ClipboardModel::close() {
    isOpen_ = false;
    ++searchRevision_;
    searchTask_.cancel();
    preview_.stop();
    quickLook_.close();
    quickLook_.removeFiles();
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    copiedTimer_ = {};
    assign(copiedIDs_, {}, &ClipboardModel::copiedIDsChanged);
    renaming_.end();
}

void ClipboardModel::stop() {
    if (monitor_) monitor_->stop();
    reading_.stop();
    close();
    transfer_.removeDragFiles();
}

// A click or a key move also ends renaming, drops the clean text of the old focus and loads the
// preview of the new one.
void ClipboardModel::select(const Uuid& id, bool extending, bool range) {
    renaming_.end();
    selecting_.select(id, extending, range);
    setCleanPreview(std::nullopt);
    preview_.load();
}

void ClipboardModel::move(int step, bool extending) {
    const auto next = selecting_.neighbour(step);
    if (!next) return;
    if (extending) return select(*next, false, true);
    selecting_.moveFocus(*next);
    setCleanPreview(std::nullopt);
    preview_.load();
}

void ClipboardModel::selectAll() {
    selecting_.selectAll();
    setCleanPreview(std::nullopt);
    preview_.load();
}

void ClipboardModel::clearSelection() {
    selecting_.clear();
    selecting_.endRange();
    setCleanPreview(std::nullopt);
    preview_.load();
}

} // namespace kivo
