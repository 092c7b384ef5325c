/*
 * Runs the recognition pass as a chain of callbacks. readNext asks the store for the first image
 * without text and its picture data, then recognizes it on a background task. The text is stored,
 * then the chain waits for updateUsage, refreshes, and calls readNext again. pass_ numbers the
 * passes: stop and start bump it, so each callback of an older pass returns without acting.
 * reading_ keeps a second pass from starting, and finish clears it only for the current pass.
 */
#include "Kivo/Clipboard/ClipboardModelReading.h"

namespace kivo {
namespace {

struct UnreadImage {
    Uuid id;
    std::vector<Bytes> images;
};

} // namespace

void ClipboardModelReading::start() {
    // A start is ignored while a pass runs, while the store is closed, or when no recognizer is
    // set.
    if (reading_ || !services_.store.isOpen() || !services_.recognize) return;
    reading_ = true;
    readNext(++pass_);
}

void ClipboardModelReading::stop() {
    task_.cancel();
    ++pass_;
    reading_ = false;
}

void ClipboardModelReading::finish(std::uint64_t pass) {
    if (pass == pass_) reading_ = false;
}

void ClipboardModelReading::readNext(std::uint64_t pass) {
    if (pass != pass_) return;
    using Store = ClipboardModelStore;
    services_.store.run<std::optional<UnreadImage>>(
        [](ClipboardHistoryStore& store, std::stop_token) -> std::optional<UnreadImage> {
            const std::vector<Uuid> unread = store.imagesWithoutText();
            if (unread.empty()) return std::nullopt;
            // The store's order decides which image is read first.
            UnreadImage next{unread.front(), {}};
            // Unreadable data is read as no pictures: stored as empty text, never offered again.
            try {
                for (const auto& item : store.payload(next.id).items)
                    if (!item.empty()) next.images.push_back(item.front().data);
            } catch (...) {
                next.images.clear();
            }
            return next;
        },
        [this, pass](Store::Outcome<std::optional<UnreadImage>> next) {
            if (pass != pass_) return;
            // A failed read, or no unread image left, ends the pass. reading_ is cleared, so a
            // later start() begins a new pass.
            if (next.error || !*next.value) return finish(pass);
            std::weak_ptr<bool> alive = services_.store.alive();
            MainQueue& main = services_.store.main();
            task_ = services_.executor.run(
                TaskPriority::background,
                [this, alive, &main, pass, recognize = services_.recognize,
                 next = std::move(**next.value)](std::stop_token stop) {
                    auto text = std::make_shared<Store::Outcome<std::string>>();
                    try {
                        text->value = recognize(next.images, stop);
                    } catch (...) {
                        text->error = std::current_exception();
                    }
                    main.post([this, alive, pass, id = next.id, stop, text] {
                        if (alive.expired() || pass != pass_) return;
                        // A cancelled or failed recognition stores nothing, so the image stays
                        // unread for a later pass.
                        if (stop.stop_requested() || text->error) return finish(pass);
                        const ClipboardLimits limits = services_.settings.limits();
                        services_.store.run<bool>(
                            [id, limits, recognized = *text->value](ClipboardHistoryStore& store, std::stop_token) {
                                store.setImageText(id, recognized, limits);
                                return true;
                            },
                            [this, pass](Store::Outcome<bool> stored) {
                                if (pass != pass_) return;
                                if (stored.error) return finish(pass);
                                // The next image is read only after the figures are updated and
                                // the history is refreshed.
                                services_.updateUsage([this, pass] {
                                    if (pass != pass_) return;
                                    services_.refresh();
                                    readNext(pass);
                                });
                            });
                    });
                });
        });
}

} // namespace kivo
