/*
 * Maps a key press to calls on the Target in a fixed order. Return and Escape act even while
 * renaming, and every other key is then left to text editing. Escape walks a ladder that removes
 * one layer per press.
 */
#include "Kivo/ClipboardView/ClipboardFieldKeys.h"

#include "Platform/KeyCodes.h"

namespace kivo {

bool ClipboardFieldKeys::handle(const KeyEvent& event, Target& target) {
    const bool shiftOnly = event.hasExactly(keycodes::shiftKey);
    const bool renaming = target.isRenaming();
    if (event.isReturn()) {
        renaming ? target.commitRename() : target.primary();
        return true;
    }
    if (event.is(KeyEvent::escapeKey)) {
        // Handled on its press only; a held Escape must not run down the whole ladder.
        if (event.isAutoRepeat) return false;
        renaming ? target.cancelRename() : escape(target);
        return true;
    }
    if (renaming) return false;
    if (event.is(KeyEvent::downArrowKey) || event.is(KeyEvent::upArrowKey)) {
        // Only a bare or Shift-only arrow moves, Shift extending the selection. Any other modifier
        // passes the key on to the field.
        if (!event.hasExactly(0) && !shiftOnly) return false;
        target.move(event.is(KeyEvent::downArrowKey) ? 1 : -1, shiftOnly);
        return true;
    }
    // A single-line field has no use for the page keys; they page the list as the launcher's do.
    if (event.is(KeyEvent::pageDownKey) || event.is(KeyEvent::pageUpKey)) {
        if (!event.hasExactly(0) && !shiftOnly) return false;
        target.move(event.is(KeyEvent::pageDownKey) ? KeyEvent::pageStep : -KeyEvent::pageStep, shiftOnly);
        return true;
    }
    if (event.is(KeyEvent::spaceKey)) {
        // Shift- or Control-Space adds the focused entry to the selection. It is reported handled
        // even with nothing focused, so no space reaches the query.
        if (shiftOnly || event.hasExactly(keycodes::controlKey)) {
            if (const std::optional<Uuid> focused = target.focusedID()) target.select(*focused, true, false);
            return true;
        }
        // Plain Space previews only when the target allows it. Otherwise the space goes on to text
        // editing.
        if (event.hasExactly(0) && target.canPreviewWithSpace()) {
            target.toggleQuickLook();
            return true;
        }
        return false;
    }
    return false;
}

// Each press clears only the first layer present: clean preview, then selection, then query. With
// none left, the panel closes.
void ClipboardFieldKeys::escape(Target& target) {
    if (target.hasCleanPreview()) return target.dismissCleanPreview();
    if (target.hasSelection()) return target.clearSelection();
    if (target.hasQuery()) return target.clearQuery();
    target.close();
}

} // namespace kivo
