#pragma once
// Focus and the numbered multi-selection over the listed entries: clicks, Ctrl toggles, Shift
// ranges from an anchor, arrow moves and select all. Never touches the store; the history reacts
// to the changes it reports (previews, the clean text, renaming).
#include "KivoClipboard/ClipboardEntry.h"
#include "Platform/Uuid.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace kivo {

class ClipboardModelSelection final : public QObject {
    Q_OBJECT

public:
    struct Services {
        // The listed entries, owned by the history.
        const std::vector<ClipboardEntry>& entries;
    };

    explicit ClipboardModelSelection(Services services) : services_(std::move(services)) {}

    const std::vector<Uuid>& ids() const { return ids_; }
    const std::optional<Uuid>& focusedID() const { return focusedID_; }
    // The multi-selection, else the focus alone.
    std::vector<Uuid> selectedIDs() const;
    // Into the listed entries: valid until they change. Not a copy, as a copy of a large folder's
    // entry holds the paths of all its files.
    const ClipboardEntry* focusedEntry() const;
    // Whether the user has moved through the list since the query last changed.
    bool isNavigating() const { return isNavigating_; }

    // A click: the entry alone, toggled in or out (extending), or the range from the anchor.
    void select(const Uuid& id, bool extending, bool range);
    // The entry `step` rows from the focus, held inside the list; none when nothing is listed.
    std::optional<Uuid> neighbour(int step) const;
    // The focus moved by a key without Shift.
    void moveFocus(const Uuid& id);
    void selectAll();
    // Empties the multi-selection; the focus and the anchor stay.
    void clear();
    void setFocus(std::optional<Uuid> id);
    // The next Shift starts from the focus again.
    void endRange() { rangeAnchor_.reset(); }
    void stopNavigating() { isNavigating_ = false; }
    // A new opening: nothing chosen, nothing focused.
    void reset();

signals:
    void selectionChanged();
    void focusedIDChanged();

private:
    void setIDs(std::vector<Uuid> ids);

    Services services_;
    std::vector<Uuid> ids_;
    std::optional<Uuid> focusedID_;
    bool isNavigating_ = false;
    std::optional<Uuid> rangeAnchor_;
    std::vector<Uuid> beforeRange_;
};

} // namespace kivo
