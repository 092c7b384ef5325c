// Quick Look for the focused image or file entry, shown in the launcher's preview window: files
// are shown from where they are, images from a temporary copy written once per opening into a
// private folder that goes away when the history closes.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "Kivo/Clipboard/ClipboardQuickLook.h"
#include "KivoClipboard/ClipboardError.h"

namespace kivo {

bool ClipboardModel::canQuickLook() const {
    const auto entry = focusedEntry();
    return entry && isMedia(*entry);
}

void ClipboardModel::toggleQuickLook() {
    if (isQuickLookOpen_) {
        quickLookDidClose();
        onCloseQuickLook();
        return;
    }
    if (!canQuickLook()) return;
    assign(isQuickLookOpen_, true, &ClipboardModel::isQuickLookOpenChanged);
    showQuickLook();
}

void ClipboardModel::quickLookDidClose() {
    assign(isQuickLookOpen_, false, &ClipboardModel::isQuickLookOpenChanged);
    quickLookTask_.cancel();
    ++quickLookGeneration_;
}

void ClipboardModel::closeQuickLook() {
    const bool wasOpen = isQuickLookOpen_;
    quickLookDidClose();
    if (wasOpen) onCloseQuickLook();
}

void ClipboardModel::showQuickLook() {
    quickLookTask_.cancel();
    const std::uint64_t generation = ++quickLookGeneration_;
    const std::optional<ClipboardEntry> entry = focusedEntry();
    if (!entry || !isMedia(*entry)) return closeQuickLook();
    if (entry->kind == ClipboardKind::file) {
        std::vector<Url> urls;
        bool present = true;
        std::size_t start = 0;
        while (start <= entry->text.size()) {
            const std::size_t end = std::min(entry->text.find('\n', start), entry->text.size());
            if (end > start) {
                const std::string path = entry->text.substr(start, end - start);
                present = present && services_.fileExists && services_.fileExists(path);
                urls.push_back(Url::fileURL(path));
            }
            start = end + 1;
        }
        if (present) return onQuickLook(urls);
        setStatus(std::string(ClipboardError::errorDescription(ClipboardError::Case::unavailableFile)));
        return closeQuickLook();
    }
    if (auto written = quickLookFiles_.find(entry->id); written != quickLookFiles_.end())
        return onQuickLook({written->second});
    const Uuid id = entry->id;
    quickLookImage(*entry, std::nullopt, [this, generation, id](std::optional<Url> url) {
        // Overtaken by another focus or closed meanwhile.
        if (generation != quickLookGeneration_) return;
        if (!url) return closeQuickLook();
        if (isQuickLookOpen_ && focusedID_ == id) onQuickLook({*url});
    });
}

void ClipboardModel::quickLookImage(const ClipboardEntry& entry, std::optional<ClipboardPayload> payload,
                                    std::function<void(std::optional<Url>)> reply) {
    if (auto written = quickLookFiles_.find(entry.id); written != quickLookFiles_.end()) return reply(written->second);
    if (!store_) return reply(std::nullopt);
    if (!quickLookDirectory_) quickLookDirectory_ = ClipboardQuickLook::newDirectory(services_.temporaryRoot());
    const std::filesystem::path directory = *quickLookDirectory_;

    auto write = [this, entry, directory, reply](ClipboardPayload content) {
        std::weak_ptr<bool> alive = alive_;
        MainQueue& main = services_.main;
        quickLookTask_ = services_.executor.run(
            TaskPriority::userInitiated,
            [this, alive, &main, entry, directory, reply, content = std::move(content),
             fileExists = services_.fileExists](std::stop_token stop) {
                auto outcome = std::make_shared<Outcome<Url>>();
                try {
                    outcome->value = ClipboardQuickLook::urls(entry, content, directory, stop, fileExists).front();
                } catch (...) {
                    outcome->error = std::current_exception();
                }
                main.post([this, alive, entry, directory, reply, outcome] {
                    std::error_code ignored;
                    if (alive.expired()) {
                        if (outcome->value) std::filesystem::remove(outcome->value->path(), ignored);
                        return;
                    }
                    if (outcome->error) {
                        if (!isCancellation(outcome->error)) setStatus(messageOf(outcome->error));
                        return reply(std::nullopt);
                    }
                    // The history closed (or opened again) while the file was written.
                    if (!isOpen_ || quickLookDirectory_ != directory) {
                        std::filesystem::remove(outcome->value->path(), ignored);
                        return reply(std::nullopt);
                    }
                    quickLookFiles_.insert_or_assign(entry.id, *outcome->value);
                    reply(*outcome->value);
                });
            });
    };
    if (payload) return write(std::move(*payload));
    const Uuid id = entry.id;
    onStore<ClipboardPayload>([id](ClipboardHistoryStore& store, std::stop_token) { return store.payload(id); },
                              [this, write, reply](Outcome<ClipboardPayload> read) {
                                  if (read.error) {
                                      setStatus(messageOf(read.error));
                                      return reply(std::nullopt);
                                  }
                                  write(std::move(*read.value));
                              });
}

void ClipboardModel::removeQuickLookFiles() {
    quickLookFiles_.clear();
    if (quickLookDirectory_) ClipboardQuickLook::removeDirectory(*quickLookDirectory_);
    quickLookDirectory_.reset();
}

} // namespace kivo
