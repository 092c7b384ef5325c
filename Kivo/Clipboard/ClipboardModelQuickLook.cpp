/*
 * Decides whether the focused entry can be shown in Quick Look and hands the shell the URLs to
 * show. toggle, followFocus and close drive show(). For a file entry, show() turns the entry's
 * newline-separated paths into file URLs and checks that they exist. For an image entry, it asks
 * writeImage for a temporary copy, which is read from the store if needed, written on the
 * executor, and kept in files_ under the entry's id. Every show and every close bumps generation_,
 * so a reply from an overtaken write is dropped. removeFiles deletes the copies and their folder.
 */
#include "Kivo/Clipboard/ClipboardModelQuickLook.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include "Kivo/Clipboard/ClipboardMediaFile.h"
#include "Kivo/Clipboard/ClipboardQuickLook.h"
#include "KivoClipboard/ClipboardError.h"

namespace kivo {

// Only an image, or a file list whose every non-empty line has a media extension, counts. An empty
// list returns false because `any` stays false. Only the previous extension is remembered: for
// "a.png\nb.png\nc.txt", a.png is looked up, b.png is skipped, and c.txt is looked up and may
// return false. For "a.png\nb.jpg\nc.png", all three are looked up.
bool ClipboardModelQuickLook::isMedia(const ClipboardEntry& entry) {
    const ClipboardKindRow::Content content = clipboardKindRow(entry.kind).content;
    if (content == ClipboardKindRow::Content::image) return true;
    if (content != ClipboardKindRow::Content::files) return false;
    // Asked whenever the footer or the menu is drawn; a large folder's files mostly share a few
    // extensions, and each is looked up once.
    bool any = false;
    std::string_view known;
    std::size_t start = 0;
    // `<=` lets a last line without a trailing newline be read. After that line, start becomes
    // size + 1 and the loop ends. A trailing newline yields one empty path, which is skipped.
    while (start <= entry.text.size()) {
        const std::size_t end = std::min(entry.text.find('\n', start), entry.text.size());
        const std::string_view path(entry.text.data() + start, end - start);
        if (!path.empty()) {
            const std::string_view extension = ClipboardMediaFile::extension(path);
            if (!any || extension != known) {
                if (!ClipboardMediaFile::isMediaExtension(extension)) return false;
                known = extension;
            }
            any = true;
        }
        start = end + 1;
    }
    return any;
}

bool ClipboardModelQuickLook::canOpen() const {
    const ClipboardEntry* entry = services_.host.selecting().focusedEntry();
    if (!entry) return false;
    // Cached by id, so a new focus recomputes it and the same focus never scans its text again.
    if (!focusIsMedia_ || focusIsMedia_->first != entry->id) focusIsMedia_ = {entry->id, isMedia(*entry)};
    return focusIsMedia_->second;
}

void ClipboardModelQuickLook::toggle() {
    // didClose runs before onHide, so isOpen() is already false when the shell hides the window.
    if (isOpen_) {
        didClose();
        onHide();
        return;
    }
    if (!canOpen()) return;
    isOpen_ = true;
    emit isOpenChanged();
    show();
}

void ClipboardModelQuickLook::didClose() {
    if (isOpen_) {
        isOpen_ = false;
        emit isOpenChanged();
    }
    // Runs even when already closed, so a write still under way is cancelled and its reply no
    // longer matches generation_.
    task_.cancel();
    ++generation_;
}

void ClipboardModelQuickLook::close() {
    const bool wasOpen = isOpen_;
    didClose();
    if (wasOpen) onHide();
}

void ClipboardModelQuickLook::followFocus() {
    if (isOpen_) show();
}

void ClipboardModelQuickLook::show() {
    task_.cancel();
    // Every show starts a new generation. The reply of an earlier image write then returns at its
    // generation check.
    const std::uint64_t generation = ++generation_;
    const ClipboardEntry* focused = services_.host.selecting().focusedEntry();
    const std::optional<ClipboardEntry> entry = focused ? std::optional(*focused) : std::nullopt;
    if (!entry || !isMedia(*entry)) return close();
    if (clipboardKindRow(entry->kind).content == ClipboardKindRow::Content::files) {
        std::vector<Url> urls;
        bool present = true;
        std::size_t start = 0;
        while (start <= entry->text.size()) {
            const std::size_t end = std::min(entry->text.find('\n', start), entry->text.size());
            if (end > start) {
                const std::string path = entry->text.substr(start, end - start);
                // After the first missing path, the rest are not asked. Without fileExists, every
                // list counts as unavailable.
                present = present && services_.fileExists && services_.fileExists(path);
                urls.push_back(Url::fileURL(path));
            }
            start = end + 1;
        }
        if (present) return onShow(urls);
        services_.host.setStatus(std::string(ClipboardError::errorDescription(ClipboardError::Case::unavailableFile)));
        return close();
    }
    // An image already written in this opening is shown again without a store read or a write.
    if (auto written = files_.find(entry->id); written != files_.end()) return onShow({written->second});
    const Uuid id = entry->id;
    writeImage(*entry, std::nullopt, [this, generation, id](std::optional<Url> url) {
        // Overtaken by another focus or closed meanwhile.
        if (generation != generation_) return;
        if (!url) return close();
        // A reply for a window that was closed, or for an entry that is no longer focused, is not
        // shown.
        if (isOpen_ && services_.host.selecting().focusedID() == id) onShow({*url});
    });
}

void ClipboardModelQuickLook::writeImage(const ClipboardEntry& entry, std::optional<ClipboardPayload> payload,
                                         std::function<void(std::optional<Url>)> reply) {
    using Store = ClipboardModelStore;
    // A cached copy answers at once, before the store is asked.
    if (auto written = files_.find(entry.id); written != files_.end()) return reply(written->second);
    if (!services_.store.isOpen()) return reply(std::nullopt);
    // Made once per opening. The copy's folder is compared with it when the write returns.
    if (!directory_) directory_ = ClipboardQuickLook::newDirectory(services_.temporaryRoot());
    const std::filesystem::path directory = *directory_;

    auto write = [this, entry, directory, reply](ClipboardPayload content) {
        std::weak_ptr<bool> alive = services_.store.alive();
        MainQueue& main = services_.store.main();
        task_ = services_.executor.run(
            TaskPriority::userInitiated,
            [this, alive, &main, entry, directory, reply, content = std::move(content),
             fileExists = services_.fileExists](std::stop_token stop) {
                auto outcome = std::make_shared<Store::Outcome<Url>>();
                try {
                    // Only the first URL is kept; an image entry shows one file.
                    outcome->value = ClipboardQuickLook::urls(entry, content, directory, stop, fileExists).front();
                } catch (...) {
                    outcome->error = std::current_exception();
                }
                main.post([this, alive, entry, directory, reply, outcome] {
                    std::error_code ignored;
                    // When the store is gone, the written file is deleted and reply is never
                    // called.
                    if (alive.expired()) {
                        if (outcome->value) std::filesystem::remove(outcome->value->path(), ignored);
                        return;
                    }
                    if (outcome->error) {
                        if (!Store::isCancellation(outcome->error)) services_.host.setStatus(Store::messageOf(outcome->error));
                        return reply(std::nullopt);
                    }
                    // The history closed (or opened again) while the file was written.
                    if (!services_.host.isOpen() || directory_ != directory) {
                        std::filesystem::remove(outcome->value->path(), ignored);
                        return reply(std::nullopt);
                    }
                    // Kept so the next show or writeImage for this id reuses the file.
                    files_.insert_or_assign(entry.id, *outcome->value);
                    reply(*outcome->value);
                });
            });
    };
    // With a payload given, the store read is skipped.
    if (payload) return write(std::move(*payload));
    const Uuid id = entry.id;
    services_.store.run<ClipboardPayload>([id](ClipboardHistoryStore& store, std::stop_token) { return store.payload(id); },
                                          [this, write, reply](Store::Outcome<ClipboardPayload> read) {
                                              if (read.error) {
                                                  services_.host.setStatus(Store::messageOf(read.error));
                                                  return reply(std::nullopt);
                                              }
                                              write(std::move(*read.value));
                                          });
}

// The map is cleared and the folder forgotten, so the next write makes a new folder. A write still
// under way then sees a different directory and deletes its own file.
void ClipboardModelQuickLook::removeFiles() {
    files_.clear();
    if (directory_) ClipboardQuickLook::removeDirectory(*directory_);
    directory_.reset();
}

} // namespace kivo
