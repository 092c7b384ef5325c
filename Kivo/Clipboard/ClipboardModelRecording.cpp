#include "Kivo/Clipboard/ClipboardModelRecording.h"

#include "Kivo/Clipboard/ClipboardHistoryOpening.h"
#include "KivoClipboard/ClipboardError.h"

namespace kivo {

using Outcome = ClipboardModelStore::Outcome<bool>;

ClipboardModelRecording::~ClipboardModelRecording() {
    // The settings outlive the history; their callback must not reach it any more.
    if (services_.store.isOpen()) services_.settings.setOnChange([] {});
}

void ClipboardModelRecording::failed(std::optional<std::string> message) {
    services_.host.setStatus(message);
    if (startError_ == message) return;
    startError_ = std::move(message);
    emit startErrorChanged();
}

std::string ClipboardModelRecording::recordingOffMessage(const std::string& reason) {
    return "Recording is off: the clipboard history can only be read (" + reason + ").";
}

void ClipboardModelRecording::start(std::optional<std::filesystem::path> file, bool monitorsClipboard,
                                    std::function<void()> done) {
    if (!done) done = [] {};
    ClipboardModelStore& calls = services_.store;
    if (calls.isOpen() || isStarting_) return done();
    std::filesystem::path path;
    try {
        path = file ? *file : services_.defaultFile();
    } catch (...) {
        failed(ClipboardModelStore::messageOf(std::current_exception()));
        return done();
    }
    isStarting_ = true;
    // Opening a long history takes a while, and on this desktop the clipboard reader starts
    // meanwhile: a copy made in those seconds is new, not content found on the clipboard.
    startCount_ = services_.changeCount ? services_.changeCount() : 0;
    std::weak_ptr<bool> alive = calls.alive();
    MainQueue& main = services_.main;
    auto openStore = services_.openStore;
    // Names a damaged file kept aside.
    const auto now = services_.clock.wallNow();
    services_.storeThread.run(TaskPriority::utility, [this, alive, &main, openStore, path, now, monitorsClipboard,
                                                      done](std::stop_token) {
        ClipboardHistoryOpening::Opened opening;
        std::optional<std::string> readOnly;
        std::exception_ptr error;
        try {
            opening = ClipboardHistoryOpening::open(openStore, path, now);
            if (opening.store) readOnly = opening.store->readOnlyReason();
        } catch (...) {
            error = std::current_exception();
        }
        main.post([this, alive, opened = opening.store, notice = opening.notice, readOnly, error, monitorsClipboard,
                   done, path] {
            if (alive.expired()) return;
            isStarting_ = false;
            if (error || !opened) {
                const std::string message = error ? ClipboardModelStore::messageOf(error).value_or("")
                                                  : std::string(ClipboardError::errorDescription(ClipboardError::Case::storage));
                services_.log.error("The clipboard history %{public}s did not open: %{public}s", path.string(), message);
                failed(message);
                return done();
            }
            for (const std::int64_t row : opened->unreadableRows())
                services_.log.error("Row %{public}lld of the clipboard history %{public}s cannot be read; it is left "
                                    "in the file and out of the history.",
                                    static_cast<long long>(row), path.string());
            if (notice) {
                services_.log.error("%{public}s", *notice);
                notice_ = notice;
                emit noticeChanged();
            }
            this->opened(opened, readOnly, monitorsClipboard, done);
        });
    });
}

void ClipboardModelRecording::opened(ClipboardModelStore::Store store, std::optional<std::string> readOnly,
                                     bool monitorsClipboard, std::function<void()> done) {
    services_.store.setStore(std::move(store));
    if (startError_) {
        startError_.reset();
        emit startErrorChanged();
    }
    const auto ready = [this, monitorsClipboard, done] {
        // Also while the file can only be read: the first copy after it can be written again is
        // saved, as after a full disk, and brings recording back.
        startMonitor(monitorsClipboard);
        if (!isReady_) {
            isReady_ = true;
            emit isReadyChanged();
        }
        services_.opened(done);
    };
    if (readOnly) {
        // Pruning would write; the history is shown as the file holds it.
        recordingOff_ = recordingOffMessage(*readOnly);
        services_.log.error("%{public}s", *recordingOff_);
        services_.host.setStatus(recordingOff_);
        emit recordingOffChanged();
        return ready();
    }
    prune([this, ready](Outcome pruned) {
        // A failed prune is shown, and the history still starts.
        if (pruned.error) services_.host.setStatus(ClipboardModelStore::messageOf(pruned.error));
        ready();
    });
}

void ClipboardModelRecording::noticeShown() {
    if (!notice_) return;
    notice_.reset();
    emit noticeChanged();
}

void ClipboardModelRecording::startMonitor(bool monitorsClipboard) {
    std::weak_ptr<bool> alive = services_.store.alive();
    if (monitorsClipboard && services_.makeMonitor) monitor_ = services_.makeMonitor(services_.store.store());
    if (monitor_) {
        monitor_->rebase(startCount_);
        monitor_->onChange = [this, alive] {
            if (!alive.expired()) services_.recorded();
        };
        monitor_->onStatus = [this, alive](std::optional<std::string> message) {
            if (alive.expired()) return;
            // A copy was saved: the file can be written again.
            if (!message) recordingBack();
            // Until then every copy fails for the reason the line above the list gives already.
            if (recordingOff_) return;
            captureStatus_ = message;
            services_.host.setStatus(std::move(message));
        };
        monitor_->start();
    }
    services_.settings.setOnChange([this, alive] {
        if (!alive.expired()) settingsChanged();
    });
}

void ClipboardModelRecording::recheckWritable() {
    if (!recordingOff_ || !services_.store.isOpen()) return;
    services_.store.run<bool>([](ClipboardHistoryStore& store, std::stop_token) { return store.reopenForWriting(); },
                              [this](Outcome writable) {
                                  if (writable.value.value_or(false)) recordingBack();
                              });
}

void ClipboardModelRecording::recordingBack() {
    if (!recordingOff_) return;
    recordingOff_.reset();
    services_.log.notice("The clipboard history can be written again; recording is on.");
    emit recordingOffChanged();
}

void ClipboardModelRecording::stopMonitor() {
    if (monitor_) monitor_->stop();
}

void ClipboardModelRecording::rebase() {
    if (!monitor_) return;
    monitor_->stop();
    monitor_->rebase(services_.changeCount ? services_.changeCount() : 0);
    monitor_->start();
}

void ClipboardModelRecording::settingsChanged() {
    // Re-based, so that a change of settings never records what is on the clipboard already.
    rebase();
    const std::uint64_t revision = ++settingsRevision_;
    if (!services_.store.isOpen() || recordingOff_) return;
    prune([this, revision](Outcome pruned) {
        // Only the latest of several quick changes speaks and refreshes.
        if (revision != settingsRevision_) return;
        if (pruned.error) services_.host.setStatus(ClipboardModelStore::messageOf(pruned.error));
        services_.pruned();
    });
}

void ClipboardModelRecording::prune(std::function<void(Outcome)> then) {
    const ClipboardLimits limits = services_.settings.limits();
    const auto now = services_.clock.wallNow();
    services_.store.run<bool>(
        [limits, now](ClipboardHistoryStore& store, std::stop_token) {
            store.prune(limits, now);
            return true;
        },
        std::move(then));
}

} // namespace kivo
