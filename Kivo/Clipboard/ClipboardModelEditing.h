#pragma once
// Store edits of the chosen entries, one at a time through the history's busy-guarded runner:
// pin or unpin, delete, and clear the whole history (renaming is a part of its own).
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelPreview.h"
#include "Kivo/Clipboard/ClipboardModelSelection.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "Platform/Clock.h"

#include <QObject>

#include <functional>
#include <optional>

namespace kivo {

class ClipboardModelEditing final : public QObject {
    Q_OBJECT

public:
    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        Clock& clock;
        ClipboardModelSelection& selection;
        ClipboardModelPreview& preview;
        // Takes what is on the clipboard now as seen, so a clear never records it again.
        std::function<void()> rebaseMonitor;
    };

    explicit ClipboardModelEditing(Services services) : services_(std::move(services)) {}

    // Pins the chosen entries, or unpins them when all are pinned; the focused one heads the pins.
    void pinSelection();
    void deleteSelection();
    void clearHistory(bool includingPinned);

    // Counts the pin changes the list has shown.
    int pinRevision() const { return pinRevision_; }
    // The focus after a new listing: kept when still listed and either the text is the one it
    // was listed for or the user moved it since the text changed; else the first entry. An entry
    // whose pin just changed takes it.
    std::optional<Uuid> focusAfterListing(bool newText);

signals:
    void pinRevisionChanged();

private:
    Services services_;
    int pinRevision_ = 0;
    std::optional<Uuid> pinChangePending_;
};

} // namespace kivo
