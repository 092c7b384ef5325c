/*
 * Turns clicks, arrow keys, select-all and clear into selection changes, then runs focusMoved.
 * focusMoved drops the clean-text preview and reloads the preview for the new focus. Only select
 * ends a rename, and move with Shift goes through select as a range.
 */
#include "Kivo/Clipboard/ClipboardModelMoves.h"

namespace kivo {

void ClipboardModelMoves::focusMoved() {
    services_.uses.dismissCleanPreview();
    services_.preview.load();
}

void ClipboardModelMoves::select(const Uuid& id, bool extending, bool range) {
    services_.renaming.end();
    services_.selection.select(id, extending, range);
    focusMoved();
}

void ClipboardModelMoves::move(int step, bool extending) {
    const auto next = services_.selection.neighbour(step);
    // At either end of the list there is no neighbour, so nothing changes.
    if (!next) return;
    if (extending) return select(*next, false, true);
    services_.selection.moveFocus(*next);
    focusMoved();
}

void ClipboardModelMoves::selectAll() {
    services_.selection.selectAll();
    focusMoved();
}

void ClipboardModelMoves::clearSelection() {
    services_.selection.clear();
    services_.selection.endRange();
    focusMoved();
}

} // namespace kivo
