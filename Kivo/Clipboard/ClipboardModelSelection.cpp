/*
 * Keeps the focus and the multi-selection as IDs over the entries the history lists, finding rows
 * by a linear scan on each call. select handles plain clicks, toggles and Shift ranges, while
 * neighbour and moveFocus serve the arrow keys. setIDs and setFocus emit their signal only when
 * the value really changes, so repeating a call stays quiet.
 */
#include "Kivo/Clipboard/ClipboardModelSelection.h"

#include <algorithm>

namespace kivo {
namespace {

// Gives the row of id, or none when the entry is no longer listed, for example after a new search
// left it out.
std::optional<std::size_t> listedRow(const std::vector<ClipboardEntry>& entries, const Uuid& id) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id) return i;
    return std::nullopt;
}

} // namespace

std::vector<Uuid> ClipboardModelSelection::selectedIDs() const {
    if (!ids_.empty()) return ids_;
    if (focusedID_) return {*focusedID_};
    return {};
}

const ClipboardEntry* ClipboardModelSelection::focusedEntry() const {
    if (!focusedID_) return nullptr;
    // The focus may name an entry that is no longer listed; then this gives null rather than a
    // pointer into another row.
    if (auto row = listedRow(services_.entries, *focusedID_)) return &services_.entries[*row];
    return nullptr;
}

void ClipboardModelSelection::setIDs(std::vector<Uuid> ids) {
    if (ids_ == ids) return;
    ids_ = std::move(ids);
    emit selectionChanged();
}

void ClipboardModelSelection::setFocus(std::optional<Uuid> id) {
    if (focusedID_ == id) return;
    focusedID_ = std::move(id);
    emit focusedIDChanged();
}

void ClipboardModelSelection::select(const Uuid& id, bool extending, bool range) {
    const auto& entries = services_.entries;
    isNavigating_ = true;
    if (range) {
        // The anchor and the earlier selection are captured only on the first Shift-click. Later
        // ones reuse them until a plain click, moveFocus, selectAll or endRange resets the anchor.
        if (!rangeAnchor_) {
            rangeAnchor_ = focusedID_;
            beforeRange_ = ids_;
        }
        const auto a = rangeAnchor_ ? listedRow(entries, *rangeAnchor_) : std::nullopt;
        const auto b = listedRow(entries, id);
        if (a && b) {
            // Every Shift-click rebuilds the range from what was chosen before the first one.
            std::vector<Uuid> chosen = beforeRange_;
            // Example: with the anchor on row 5 and a click on row 2, rows 2 through 5 are
            // appended in list order after the earlier IDs, skipping any already chosen.
            for (std::size_t i = std::min(*a, *b); i <= std::max(*a, *b); ++i)
                if (std::find(chosen.begin(), chosen.end(), entries[i].id) == chosen.end())
                    chosen.push_back(entries[i].id);
            setIDs(std::move(chosen));
            setFocus(id);
            return;
        }
    }
    // This is also reached when a range could not be built because the anchor or the target is not
    // listed. Then it acts as a plain or extending click, and the anchor stays because range is
    // true.
    std::vector<Uuid> chosen;
    if (extending) {
        chosen = ids_;
        // Ctrl-click toggles: an ID already chosen is removed, any other is appended. Without
        // extending, chosen stays empty, leaving the focus alone.
        if (auto found = std::find(chosen.begin(), chosen.end(), id); found != chosen.end())
            chosen.erase(found);
        else
            chosen.push_back(id);
    }
    setIDs(std::move(chosen));
    if (!range) rangeAnchor_.reset();
    setFocus(id);
}

std::optional<Uuid> ClipboardModelSelection::neighbour(int step) const {
    const auto& entries = services_.entries;
    if (entries.empty()) return std::nullopt;
    // A focus that is not listed counts as row 0.
    const auto current = focusedID_ ? listedRow(entries, *focusedID_).value_or(0) : std::size_t{0};
    const auto last = static_cast<long long>(entries.size()) - 1;
    // The step is clamped to the first and last rows. With 3 entries, the focus on row 1 and step
    // 5, 1 + 5 = 6 clamps to row 2.
    return entries[static_cast<std::size_t>(std::clamp(static_cast<long long>(current) + step, 0LL, last))].id;
}

void ClipboardModelSelection::moveFocus(const Uuid& id) {
    rangeAnchor_.reset();
    isNavigating_ = true;
    setFocus(id);
}

void ClipboardModelSelection::selectAll() {
    std::vector<Uuid> all;
    all.reserve(services_.entries.size());
    for (const auto& entry : services_.entries) all.push_back(entry.id);
    setIDs(std::move(all));
    rangeAnchor_.reset();
}

void ClipboardModelSelection::clear() { setIDs({}); }

void ClipboardModelSelection::reset() {
    setIDs({});
    setFocus(std::nullopt);
    rangeAnchor_.reset();
    isNavigating_ = false;
}

} // namespace kivo
