// The controller's lifecycle: start, open, close, stop; the reactions to new copies and to
// settings changes; the usage figures; and the way every store call leaves and re-enters the
// main thread.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "KivoClipboard/ClipboardError.h"
#include "Platform/CancellationError.h"
#include "Platform/Error.h"

namespace kivo {

ClipboardModel::ClipboardModel(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {}

ClipboardModel::~ClipboardModel() {
    *alive_ = false;
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    searchTask_.cancel();
    previewTask_.cancel();
    quickLookTask_.cancel();
    readerTask_.cancel();
    // The settings outlive the model; their callback must not reach it any more.
    if (store_) services_.settings.setOnChange([] {});
}

std::optional<std::string> ClipboardModel::messageOf(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    } catch (...) {
        return std::string(ClipboardError::errorDescription(ClipboardError::Case::storage));
    }
}

bool ClipboardModel::isCancellation(std::exception_ptr error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void ClipboardModel::setStatus(std::optional<std::string> status) { assign(status_, std::move(status), &ClipboardModel::statusChanged); }

void ClipboardModel::start(std::optional<std::filesystem::path> file, bool monitorsClipboard, std::function<void()> done) {
    if (!done) done = [] {};
    if (store_ || isStarting_) return done();
    std::filesystem::path path;
    try {
        path = file ? *file : services_.defaultFile();
    } catch (...) {
        setStatus(messageOf(std::current_exception()));
        assign(startError_, status_, &ClipboardModel::startErrorChanged);
        return done();
    }
    isStarting_ = true;
    std::weak_ptr<bool> alive = alive_;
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
            store_ = opened;
            assign(startError_, std::optional<std::string>(), &ClipboardModel::startErrorChanged);
            prune([this, monitorsClipboard, done](Outcome<bool> pruned) {
                // A failed prune is shown, and the history still starts.
                if (pruned.error) setStatus(messageOf(pruned.error));
                std::weak_ptr<bool> alive = alive_;
                if (monitorsClipboard && services_.makeMonitor) monitor_ = services_.makeMonitor(store_);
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
                readImages();
            });
        });
    });
}

void ClipboardModel::historyChanged() {
    refresh();
    updateUsage();
    readImages();
}

void ClipboardModel::settingsChanged() {
    // Re-based, so that a change of settings never records what is on the clipboard already.
    if (monitor_) {
        monitor_->stop();
        monitor_->rebase(services_.changeCount ? services_.changeCount() : 0);
        monitor_->start();
    }
    const std::uint64_t revision = ++settingsRevision_;
    if (!store_) return;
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
    if (!store_) return done();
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
    assign(selection_, {}, &ClipboardModel::selectionChanged);
    assign(focusedID_, std::optional<Uuid>(), &ClipboardModel::focusedIDChanged);
    assign(cleanPreview_, std::optional<std::string>(), &ClipboardModel::cleanPreviewChanged);
    setStatus(std::nullopt);
    assign(previewText_, std::optional<std::string>(), &ClipboardModel::previewTextChanged);
    removeDragFiles();
    if (!previewImage_.isNull()) setPreviewImage(QImage());
    assign(copiedIDs_, {}, &ClipboardModel::copiedIDsChanged);
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    copiedTimer_ = {};
    rangeAnchor_.reset();
    isNavigating_ = false;
    refresh();
}

void ClipboardModel::close() {
    isOpen_ = false;
    ++searchRevision_;
    searchTask_.cancel();
    previewTask_.cancel();
    ++previewGeneration_;
    dropThumbnails();
    closeQuickLook();
    removeQuickLookFiles();
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    copiedTimer_ = {};
    assign(copiedIDs_, {}, &ClipboardModel::copiedIDsChanged);
    assign(isRenaming_, false, &ClipboardModel::isRenamingChanged);
}

void ClipboardModel::dropThumbnails() {
    if (thumbnails_.empty()) return;
    thumbnails_.clear();
    ++thumbnailRevision_;
    emit thumbnailsChanged();
}

void ClipboardModel::stop() {
    if (monitor_) monitor_->stop();
    // Ends the text-recognition pass; the image being read is left unread.
    readerTask_.cancel();
    ++readingPass_;
    reading_ = false;
    close();
    removeDragFiles();
}

void ClipboardModel::removeDragFiles() {
    if (dragDirectory_) ClipboardQuickLook::removeDirectory(*dragDirectory_);
    dragDirectory_.reset();
}

void ClipboardModel::setRenameTitle(std::string title) {
    assign(renameTitle_, std::move(title), &ClipboardModel::renameTitleChanged);
}

} // namespace kivo
