// The text-recognition pass: one stored image at a time, newest first, asking the store before
// each which images are still unread, so copies made during a pass are read in it. It reports
// nothing; a failure ends the pass, and the next copy or start begins a new one.
#include "Kivo/Clipboard/ClipboardModel.h"

namespace kivo {
namespace {

struct UnreadImage {
    Uuid id;
    std::vector<Bytes> images;
};

} // namespace

void ClipboardModel::readImages() {
    if (reading_ || !store_ || !services_.recognizeText) return;
    reading_ = true;
    readNextImage(++readingPass_);
}

void ClipboardModel::finishReading(std::uint64_t pass) {
    if (pass == readingPass_) reading_ = false;
}

void ClipboardModel::readNextImage(std::uint64_t pass) {
    if (pass != readingPass_) return;
    onStore<std::optional<UnreadImage>>(
        [](ClipboardHistoryStore& store, std::stop_token) -> std::optional<UnreadImage> {
            const std::vector<Uuid> unread = store.imagesWithoutText();
            if (unread.empty()) return std::nullopt;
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
        [this, pass](Outcome<std::optional<UnreadImage>> next) {
            if (pass != readingPass_) return;
            if (next.error || !*next.value) return finishReading(pass);
            std::weak_ptr<bool> alive = alive_;
            MainQueue& main = services_.main;
            readerTask_ = services_.executor.run(
                TaskPriority::background,
                [this, alive, &main, pass, recognize = services_.recognizeText,
                 next = std::move(**next.value)](std::stop_token stop) {
                    auto text = std::make_shared<Outcome<std::string>>();
                    try {
                        text->value = recognize(next.images, stop);
                    } catch (...) {
                        text->error = std::current_exception();
                    }
                    main.post([this, alive, pass, id = next.id, stop, text] {
                        if (alive.expired() || pass != readingPass_) return;
                        if (stop.stop_requested() || text->error) return finishReading(pass);
                        const ClipboardLimits limits = services_.settings.limits();
                        onStore<bool>(
                            [id, limits, recognized = *text->value](ClipboardHistoryStore& store, std::stop_token) {
                                store.setImageText(id, recognized, limits);
                                return true;
                            },
                            [this, pass](Outcome<bool> stored) {
                                if (pass != readingPass_) return;
                                if (stored.error) return finishReading(pass);
                                updateUsage([this, pass] {
                                    if (pass != readingPass_) return;
                                    // Only an open history shows the new text.
                                    if (isOpen_) refresh();
                                    readNextImage(pass);
                                });
                            });
                    });
                });
        });
}

} // namespace kivo
