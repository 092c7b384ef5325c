/*
 * Turns selected history entries back into clipboard content and pastes or copies it. composed()
 * loads each entry's kind and payload in a store job, combines them on the executor, checks the
 * referenced files, and posts the outcome to the main queue, where it is dropped once the store's
 * alive token has expired. use(), primary() and useRow() run this inside host.perform and report
 * through host status. The launcher's use() reports through its own Reply instead.
 */
#include "Kivo/Clipboard/ClipboardModelUse.h"

#include "KivoClipboard/ClipboardComposition.h"
#include "KivoClipboard/ClipboardError.h"

namespace kivo {

// The pending copied-mark timer's callback captures this, so it is cancelled here.
ClipboardModelUse::~ClipboardModelUse() {
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
}

void ClipboardModelUse::composed(TextStyle style, std::vector<Uuid> ids,
                                 std::function<void(Outcome<ClipboardPayload>)> then) {
    using Pairs = std::vector<std::pair<ClipboardKind, ClipboardPayload>>;
    // The separator, alive token and service references are taken now, so the executor and
    // main-queue stages capture them rather than this.
    const std::string separator = services_.settings.separator();
    std::weak_ptr<bool> alive = services_.store.alive();
    Executor& executor = services_.executor;
    MainQueue& main = services_.main;
    const auto fileExists = services_.fileExists;
    services_.store.run<Pairs>(
        [ids](ClipboardHistoryStore& store, std::stop_token) {
            Pairs pairs;
            for (const auto& id : ids) {
                auto entry = store.entry(id);
                // One unknown id fails the whole composition; no partial set of entries is
                // combined.
                if (!entry) throw ClipboardError(ClipboardError::Case::missingItem);
                pairs.emplace_back(entry->kind, store.payload(id));
            }
            return pairs;
        },
        [alive, &executor, &main, fileExists, separator, style, then](Outcome<Pairs> loaded) {
            // A load error goes straight to then, and the combine step never runs.
            if (loaded.error) return then({std::nullopt, loaded.error});
            executor.run(TaskPriority::userInitiated, [alive, &main, fileExists, separator, style, then,
                                                       pairs = std::move(*loaded.value)](std::stop_token) {
                // Held through a shared pointer so the posted closure stays copyable while still
                // handing the one outcome out by move.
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
                    // If the store's alive token expired before the post ran, then is never
                    // called.
                    if (!alive.expired()) then(std::move(*outcome));
                });
            });
        });
}

// The clean style is used only while a clean preview is shown; pastes() chooses between paste and
// copy.
void ClipboardModelUse::primary() { use(services_.pastes(), cleanPreview_ ? TextStyle::clean : TextStyle::original); }

void ClipboardModelUse::useRow(int index) {
    const auto& entries = services_.host.entries();
    // Out-of-range rows, and any row asked for while an edit runs, are ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size() || services_.isBusy()) return;
    ClipboardModelSelection& selection = services_.selection;
    selection.clear();
    selection.endRange();
    // No preview load: the row is used at once.
    selection.setFocus(entries[static_cast<std::size_t>(index)].id);
    // Dropping the preview makes primary() compose in the original style.
    setCleanPreview(std::nullopt);
    primary();
}

void ClipboardModelUse::use(bool paste, TextStyle style) {
    // The IDs are read now and captured by value, so a selection change before perform runs does
    // not alter what is used.
    const std::vector<Uuid> ids = services_.selection.selectedIDs();
    services_.host.perform([this, ids, paste, style](ClipboardModelHost::Done done) {
        composed(style, ids, [this, ids, paste, done](Outcome<ClipboardPayload> payload) {
            if (payload.error) return done(payload.error);
            if (paste) {
                // On paste, status, preview and done wait for onPaste's reply, which is ignored
                // once the store's alive token has expired.
                onInteraction(true);
                std::weak_ptr<bool> alive = services_.store.alive();
                onPaste(*payload.value, services_.target(), [this, alive, done](std::optional<std::string> message) {
                    if (alive.expired()) return;
                    services_.host.setStatus(std::move(message));
                    setCleanPreview(std::nullopt);
                    done(nullptr);
                });
                return;
            }
            // No copy function counts as a failed copy.
            if (services_.copy && services_.copy(*payload.value)) {
                services_.host.setStatus(std::nullopt);
                showCopied(ids);
                onInteraction(false);
            } else {
                services_.host.setStatus(std::string("Could not copy the selection."));
            }
            setCleanPreview(std::nullopt);
            done(nullptr);
        });
    });
}

void ClipboardModelUse::setCleanPreview(std::optional<std::string> text) {
    // An equal value emits nothing, so a repeated dismiss is silent.
    if (cleanPreview_ == text) return;
    cleanPreview_ = std::move(text);
    emit cleanPreviewChanged();
}

void ClipboardModelUse::showCleanPreview() {
    const std::vector<Uuid> ids = services_.selection.selectedIDs();
    services_.host.perform([this, ids](ClipboardModelHost::Done done) {
        composed(TextStyle::clean, ids, [this, done](Outcome<ClipboardPayload> payload) {
            // A failure keeps the preview that was shown.
            if (payload.error) return done(payload.error);
            setCleanPreview(payload.value->plainText());
            done(nullptr);
        });
    });
}

void ClipboardModelUse::setCopied(std::vector<Uuid> ids) {
    if (copiedIDs_ == ids) return;
    copiedIDs_ = std::move(ids);
    emit copiedIDsChanged();
}

void ClipboardModelUse::dropCopied() {
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    copiedTimer_ = {};
    setCopied({});
}

void ClipboardModelUse::showCopied(std::vector<Uuid> ids) {
    // Restarting the timer means a second copy within the 1.5 s keeps its own mark for a full 1.5
    // s.
    if (copiedTimer_) services_.scheduler.cancel(copiedTimer_);
    setCopied(std::move(ids));
    std::weak_ptr<bool> alive = services_.store.alive();
    copiedTimer_ = services_.scheduler.schedule(Seconds(copiedMarkSeconds), [this, alive] {
        if (alive.expired()) return;
        // The token is reset before clearing, so a later cancel skips a timer that has already
        // fired.
        copiedTimer_ = {};
        setCopied({});
    });
}

void ClipboardModelUse::launcherMatch(const std::string& query, std::function<void(std::optional<ClipboardEntry>)> reply) {
    if (!services_.store.isOpen()) return reply(std::nullopt);
    services_.store.run<std::optional<ClipboardEntry>>(
        [query](ClipboardHistoryStore& store, std::stop_token stop) { return store.strongMatch(query, stop); },
        [reply](Outcome<std::optional<ClipboardEntry>> match) {
            // A failed lookup is no match; a secret-looking copy is never offered.
            if (match.error || !*match.value || (*match.value)->isToken()) return reply(std::nullopt);
            reply(std::move(*match.value));
        });
}

void ClipboardModelUse::use(const Uuid& id, bool paste, std::optional<RunningApplication> into, Reply reply) {
    // Unlike use(bool, TextStyle), this path runs outside host.perform and always composes the
    // original style.
    if (!services_.store.isOpen()) return reply(std::string("Clipboard history is not open yet."));
    composed(TextStyle::original, {id},
             [this, paste, into = std::move(into), reply](Outcome<ClipboardPayload> payload) {
                 if (payload.error) return reply(ClipboardModelStore::messageOf(payload.error));
                 if (paste) {
                     onInteraction(true);
                     return onPaste(*payload.value, into, reply);
                 }
                 // A failed or absent copy answers with the message; on success
                 // onInteraction(false) runs before the empty answer.
                 if (!services_.copy || !services_.copy(*payload.value))
                     return reply(std::string("Could not copy the selected content."));
                 onInteraction(false);
                 reply(std::nullopt);
             });
}

} // namespace kivo
