// Turning entries back into clipboard content: combined off the main thread, then pasted into the
// app that was in front or copied with a short-lived mark; and the launcher's single entry.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "KivoClipboard/ClipboardError.h"

namespace kivo {

void ClipboardModel::composed(TextStyle style, std::vector<Uuid> ids,
                              std::function<void(Outcome<ClipboardPayload>)> then) {
    using Pairs = std::vector<std::pair<ClipboardKind, ClipboardPayload>>;
    const std::string separator = services_.settings.separator();
    std::weak_ptr<bool> alive = calls_.alive();
    Executor& executor = services_.executor;
    MainQueue& main = services_.main;
    const auto fileExists = services_.fileExists;
    onStore<Pairs>(
        [ids](ClipboardHistoryStore& store, std::stop_token) {
            Pairs pairs;
            for (const auto& id : ids) {
                auto entry = store.entry(id);
                if (!entry) throw ClipboardError(ClipboardError::Case::missingItem);
                pairs.emplace_back(entry->kind, store.payload(id));
            }
            return pairs;
        },
        [alive, &executor, &main, fileExists, separator, style, then](Outcome<Pairs> loaded) {
            if (loaded.error) return then({std::nullopt, loaded.error});
            executor.run(TaskPriority::userInitiated, [alive, &main, fileExists, separator, style, then,
                                                       pairs = std::move(*loaded.value)](std::stop_token) {
                auto outcome = std::make_shared<Outcome<ClipboardPayload>>();
                try {
                    ClipboardPayload payload = ClipboardComposition::combine(pairs, separator, style);
                    // Checked before anything is written, so a moved file never leaves a half-done clipboard.
                    if (auto files = payload.fileURLs())
                        for (const auto& url : *files)
                            if (!fileExists || !fileExists(url.path()))
                                throw ClipboardError(ClipboardError::Case::unavailableFile);
                    outcome->value = std::move(payload);
                } catch (...) {
                    outcome->error = std::current_exception();
                }
                main.post([alive, outcome, then] {
                    if (!alive.expired()) then(std::move(*outcome));
                });
            });
        });
}

void ClipboardModel::primary() { use(mode_ == Mode::paste, cleanPreview_ ? TextStyle::clean : TextStyle::original); }

void ClipboardModel::useRow(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || isBusy_) return;
    selecting_.clear();
    selecting_.endRange();
    // No preview load: the row is used at once.
    selecting_.setFocus(entries_[static_cast<std::size_t>(index)].id);
    setCleanPreview(std::nullopt);
    primary();
}

void ClipboardModel::use(bool paste, TextStyle style) {
    const std::vector<Uuid> ids = selectedIDs();
    perform([this, ids, paste, style](Done done) {
        composed(style, ids, [this, ids, paste, done](Outcome<ClipboardPayload> payload) {
            if (payload.error) return done(payload.error);
            if (paste) {
                onInteraction(true);
                std::weak_ptr<bool> alive = calls_.alive();
                onPaste(*payload.value, target_, [this, alive, done](std::optional<std::string> message) {
                    if (alive.expired()) return;
                    setStatus(std::move(message));
                    assign(cleanPreview_, std::optional<std::string>(), &ClipboardModel::cleanPreviewChanged);
                    done(nullptr);
                });
                return;
            }
            if (services_.copy && services_.copy(*payload.value)) {
                setStatus(std::nullopt);
                showCopied(ids);
                onInteraction(false);
            } else {
                setStatus(std::string("Could not copy the selection."));
            }
            assign(cleanPreview_, std::optional<std::string>(), &ClipboardModel::cleanPreviewChanged);
            done(nullptr);
        });
    });
}

void ClipboardModel::setCleanPreview(std::optional<std::string> text) {
    assign(cleanPreview_, std::move(text), &ClipboardModel::cleanPreviewChanged);
}

void ClipboardModel::dismissCleanPreview() { setCleanPreview(std::nullopt); }

void ClipboardModel::showCleanPreview() {
    const std::vector<Uuid> ids = selectedIDs();
    perform([this, ids](Done done) {
        composed(TextStyle::clean, ids, [this, done](Outcome<ClipboardPayload> payload) {
            // A failure keeps the preview that was shown.
            if (payload.error) return done(payload.error);
            setCleanPreview(payload.value->plainText());
            done(nullptr);
        });
    });
}

void ClipboardModel::showCopied(std::vector<Uuid> ids) {
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    assign(copiedIDs_, std::move(ids), &ClipboardModel::copiedIDsChanged);
    std::weak_ptr<bool> alive = calls_.alive();
    copiedTimer_ = services_.scheduler.schedule(Seconds(copiedMarkSeconds), [this, alive] {
        if (alive.expired()) return;
        copiedTimer_ = {};
        assign(copiedIDs_, {}, &ClipboardModel::copiedIDsChanged);
    });
}

void ClipboardModel::launcherMatch(const std::string& query, std::function<void(std::optional<ClipboardEntry>)> reply) {
    if (!calls_.isOpen()) return reply(std::nullopt);
    onStore<std::optional<ClipboardEntry>>(
        [query](ClipboardHistoryStore& store, std::stop_token stop) { return store.strongMatch(query, stop); },
        [reply](Outcome<std::optional<ClipboardEntry>> match) {
            // A failed lookup is no match; a secret-looking copy is never offered.
            if (match.error || !*match.value || (*match.value)->isToken()) return reply(std::nullopt);
            reply(std::move(*match.value));
        });
}

void ClipboardModel::use(const Uuid& id, bool paste, std::optional<RunningApplication> into, Reply reply) {
    if (!calls_.isOpen()) return reply(std::string("Clipboard history is not open yet."));
    composed(TextStyle::original, {id},
             [this, paste, into = std::move(into), reply](Outcome<ClipboardPayload> payload) {
                 if (payload.error) return reply(messageOf(payload.error));
                 if (paste) {
                     onInteraction(true);
                     return onPaste(*payload.value, into, reply);
                 }
                 if (!services_.copy || !services_.copy(*payload.value))
                     return reply(std::string("Could not copy the selected content."));
                 onInteraction(false);
                 reply(std::nullopt);
             });
}

} // namespace kivo
