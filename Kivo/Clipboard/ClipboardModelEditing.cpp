/*
 * Carries out pin, delete and clear through the host's busy-guarded perform. Each edit runs its
 * store work through the store runner and ends by calling the Done it was handed. Each edit reads
 * the selection on the main thread first and copies what it needs into its closures, since the
 * list may change while the store works. pinSelection leaves its anchor in pinChangePending_, and
 * focusAfterListing uses it up on the next listing. Delete and clear reset the selection and drop
 * the cached thumbnails.
 */
#include "Kivo/Clipboard/ClipboardModelEditing.h"

#include "KivoClipboard/ClipboardError.h"

#include <algorithm>

namespace kivo {
namespace {

using Outcome = ClipboardModelStore::Outcome<bool>;
using Done = ClipboardModelHost::Done;

// A linear scan by id, used to test whether a focus or a pinned entry is still in the current
// listing.
bool isListed(const std::vector<ClipboardEntry>& entries, const Uuid& id) {
    return std::any_of(entries.begin(), entries.end(), [&](const ClipboardEntry& entry) { return entry.id == id; });
}

} // namespace

std::optional<Uuid> ClipboardModelEditing::focusAfterListing(bool newText) {
    const auto& entries = services_.host.entries();
    std::optional<Uuid> focus = services_.selection.focusedID();
    // A focus a shorter text left behind would otherwise hide the best match of the longer one.
    const bool keep = focus && isListed(entries, *focus) && (!newText || services_.selection.isNavigating());
    // Example with entries A, B, C and the focus on B: a refresh for the same text keeps B, a new
    // text with no navigation since moves the focus to A, and an empty list leaves no focus.
    if (!keep)
        focus = entries.empty() ? std::nullopt : std::optional<Uuid>(entries.front().id);
    // The pin anchor wins over both cases when it is still listed. The pending id is used up once
    // either way, and the revision grows even if the anchor was filtered out.
    if (pinChangePending_) {
        if (isListed(entries, *pinChangePending_)) focus = pinChangePending_;
        pinChangePending_.reset();
        ++pinRevision_;
        emit pinRevisionChanged();
    }
    return focus;
}

void ClipboardModelEditing::pinSelection() {
    const std::vector<Uuid> ids = services_.selection.selectedIDs();
    // With nothing selected no edit starts, so perform is never called.
    if (ids.empty()) return;
    const auto& focusedID = services_.selection.focusedID();
    const auto focused = focusedID ? std::find(ids.begin(), ids.end(), *focusedID) : ids.end();
    // The anchor is the focused entry when it is among the selected ones; otherwise it is the
    // first selected id.
    const Uuid anchor = focused != ids.end() ? *focused : ids.front();
    services_.host.perform([this, ids, anchor](Done done) {
        Clock& clock = services_.clock;
        services_.store.run<bool>(
            [ids, anchor, &clock](ClipboardHistoryStore& store, std::stop_token) {
                bool pin = false;
                for (const auto& id : ids) {
                    auto entry = store.entry(id);
                    if (!entry) throw ClipboardError(ClipboardError::Case::missingItem);
                    // Pins all of them when any selected entry is unpinned, and unpins only when
                    // every one is pinned. A missing id throws in this first loop, before anything
                    // is written.
                    pin = pin || !entry->isPinned;
                }
                // The anchor is written last, so it gets the newest pin time and heads the pinned entries.
                std::vector<Uuid> order;
                for (const auto& id : ids)
                    if (id != anchor) order.push_back(id);
                order.push_back(anchor);
                // Each write reads the clock anew, so entries written later never get an older
                // time.
                for (const auto& id : order) store.setPinned(id, pin, clock.wallNow());
                return true;
            },
            [this, anchor, done](Outcome outcome) {
                // Only a successful edit records the anchor, so the listing that follows can move
                // the focus onto it.
                if (!outcome.error) pinChangePending_ = anchor;
                done(outcome.error);
            });
    });
}

void ClipboardModelEditing::deleteSelection() {
    const std::vector<Uuid> ids = services_.selection.selectedIDs();
    // The focused row's index is taken before the delete so the focus can land at the same place
    // afterwards. Without a listed focus it is 0.
    std::size_t position = 0;
    const auto& entries = services_.host.entries();
    if (const auto& focusedID = services_.selection.focusedID())
        if (auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == *focusedID; });
            found != entries.end())
            position = static_cast<std::size_t>(found - entries.begin());
    services_.host.perform([this, ids, position](Done done) {
        services_.store.run<bool>(
            [ids](ClipboardHistoryStore& store, std::stop_token) {
                store.deleteEntries(ids);
                return true;
            },
            [this, ids, position, done](Outcome outcome) {
                // On failure the selection and the thumbnails stay as they were.
                if (outcome.error) return done(outcome.error);
                services_.selection.clear();
                services_.preview.dropThumbnails();
                // The list as it stands now, which may have changed while the store worked.
                std::vector<Uuid> remaining;
                for (const auto& entry : services_.host.entries())
                    if (std::find(ids.begin(), ids.end(), entry.id) == ids.end()) remaining.push_back(entry.id);
                // Example: focus at index 4 with three rows left, so min(4, 2) picks the last
                // remaining row. With no rows left the focus is cleared.
                services_.selection.setFocus(remaining.empty()
                                                 ? std::optional<Uuid>()
                                                 : std::optional<Uuid>(remaining[std::min(position, remaining.size() - 1)]));
                done(nullptr);
            });
    });
}

void ClipboardModelEditing::clearHistory(bool includingPinned) {
    services_.host.perform([this, includingPinned](Done done) {
        // Before the clear, and also when it fails: what is on the clipboard now is not recorded again.
        services_.rebaseMonitor();
        services_.store.run<bool>(
            [includingPinned](ClipboardHistoryStore& store, std::stop_token) {
                store.clear(includingPinned);
                return true;
            },
            [this, done](Outcome outcome) {
                if (outcome.error) return done(outcome.error);
                services_.selection.clear();
                services_.preview.dropThumbnails();
                services_.host.setStatus(std::string("Clipboard history cleared."));
                done(nullptr);
            });
    });
}

} // namespace kivo
