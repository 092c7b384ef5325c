// Store edits, one at a time: pin, delete and clear (renaming is a part of its own), through the busy-guarded runner that
// refreshes the list and the figures after each success.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "KivoClipboard/ClipboardError.h"

#include <algorithm>

namespace kivo {

void ClipboardModel::perform(Edit edit) {
    // Dropped, not queued: the user asks again once the first one is done.
    if (isBusy_ || !calls_.isOpen()) return;
    assign(isBusy_, true, &ClipboardModel::isBusyChanged);
    std::weak_ptr<bool> alive = calls_.alive();
    edit([this, alive](std::exception_ptr error) {
        if (alive.expired()) return;
        if (error) {
            setStatus(messageOf(error));
            assign(isBusy_, false, &ClipboardModel::isBusyChanged);
            return;
        }
        refresh();
        updateUsage([this] { assign(isBusy_, false, &ClipboardModel::isBusyChanged); });
    });
}

void ClipboardModel::pinSelection() {
    const std::vector<Uuid> ids = selectedIDs();
    if (ids.empty()) return;
    const auto& focusedID = selecting_.focusedID();
    const auto focused = focusedID ? std::find(ids.begin(), ids.end(), *focusedID) : ids.end();
    const Uuid anchor = focused != ids.end() ? *focused : ids.front();
    perform([this, ids, anchor](Done done) {
        Clock& clock = services_.clock;
        onStore<bool>(
            [ids, anchor, &clock](ClipboardHistoryStore& store, std::stop_token) {
                bool pin = false;
                for (const auto& id : ids) {
                    auto entry = store.entry(id);
                    if (!entry) throw ClipboardError(ClipboardError::Case::missingItem);
                    pin = pin || !entry->isPinned;
                }
                // The anchor is written last, so it gets the newest pin time and heads the pinned entries.
                std::vector<Uuid> order;
                for (const auto& id : ids)
                    if (id != anchor) order.push_back(id);
                order.push_back(anchor);
                for (const auto& id : order) store.setPinned(id, pin, clock.wallNow());
                return true;
            },
            [this, anchor, done](Outcome<bool> outcome) {
                if (!outcome.error) pinChangePending_ = anchor;
                done(outcome.error);
            });
    });
}

void ClipboardModel::deleteSelection() {
    const std::vector<Uuid> ids = selectedIDs();
    std::size_t position = 0;
    if (const auto& focusedID = selecting_.focusedID())
        if (auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == *focusedID; });
            found != entries_.end())
            position = static_cast<std::size_t>(found - entries_.begin());
    perform([this, ids, position](Done done) {
        onStore<bool>(
            [ids](ClipboardHistoryStore& store, std::stop_token) {
                store.deleteEntries(ids);
                return true;
            },
            [this, ids, position, done](Outcome<bool> outcome) {
                if (outcome.error) return done(outcome.error);
                selecting_.clear();
                preview_.dropThumbnails();
                // The list as it stands now, which may have changed while the store worked.
                std::vector<Uuid> remaining;
                for (const auto& entry : entries_)
                    if (std::find(ids.begin(), ids.end(), entry.id) == ids.end()) remaining.push_back(entry.id);
                selecting_.setFocus(remaining.empty()
                                        ? std::optional<Uuid>()
                                        : std::optional<Uuid>(remaining[std::min(position, remaining.size() - 1)]));
                done(nullptr);
            });
    });
}

void ClipboardModel::clearHistory(bool includingPinned) {
    perform([this, includingPinned](Done done) {
        // Before the clear, and also when it fails: what is on the clipboard now is not recorded again.
        if (monitor_) {
            monitor_->stop();
            monitor_->rebase(services_.changeCount ? services_.changeCount() : 0);
            monitor_->start();
        }
        onStore<bool>(
            [includingPinned](ClipboardHistoryStore& store, std::stop_token) {
                store.clear(includingPinned);
                return true;
            },
            [this, done](Outcome<bool> outcome) {
                if (outcome.error) return done(outcome.error);
                selecting_.clear();
                preview_.dropThumbnails();
                setStatus(std::string("Clipboard history cleared."));
                done(nullptr);
            });
    });
}

} // namespace kivo
