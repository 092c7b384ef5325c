#pragma once
// The user's moves through the list: clicks, arrow keys, select all and clear. Each one drops the
// clean text of the old focus and loads the preview of the new one; a click also ends renaming.
#include "Kivo/Clipboard/ClipboardModelPreview.h"
#include "Kivo/Clipboard/ClipboardModelRename.h"
#include "Kivo/Clipboard/ClipboardModelSelection.h"
#include "Kivo/Clipboard/ClipboardModelUse.h"

namespace kivo {

class ClipboardModelMoves {
public:
    struct Services {
        ClipboardModelSelection& selection;
        ClipboardModelRename& renaming;
        ClipboardModelUse& uses;
        ClipboardModelPreview& preview;
    };

    explicit ClipboardModelMoves(Services services) : services_(services) {}

    // A click: the entry alone, toggled in or out (extending), or the range from the anchor.
    void select(const Uuid& id, bool extending, bool range);
    // The arrow keys; with Shift the range grows.
    void move(int step, bool extending);
    void selectAll();
    void clearSelection();

private:
    void focusMoved();

    Services services_;
};

} // namespace kivo
