#include "Kivo/Keys/PanelKeyRouter.h"

#include "Kivo/Keys/EditMenu.h"
#include "Platform/KeyCodes.h"

namespace kivo {
namespace {

using keycodes::cmdKey;
using keycodes::controlKey;
using keycodes::optionKey;
using keycodes::shiftKey;

} // namespace

bool PanelKeyRouter::keyPressed(const KeyEvent& event, const Focus& focus) const {
    if (event.isModifierOnly) return false;
    // There is no menu bar to carry Quit's key equivalent; without a tray it is the way out.
    if (EditMenu::actionFor(event) == EditMenu::Action::terminate && callbacks_.quit()) return true;
    // Leaving a temporary file search with Backspace must work while a picker is up, too.
    if (event.is(KeyEvent::deleteKey) && event.hasExactly(0) && focus.inSearchField && focus.fieldLength == 0 &&
        !focus.markedText && callbacks_.emptyFieldBackspace())
        return true;
    if (!focus.routing) return false;
    if (handleFileCopyShortcut(event, focus)) return true;
    // Undo, cut, paste and select-all belong to the text field, which has no menu bar to reach it
    // through; from the file results the field takes the focus back first.
    if (EditMenu::isTextEditingKey(event)) {
        if (focus.inFileResults) callbacks_.restoreSearchFocus();
        return false;
    }
    return handleClipboardKey(event, focus) || handleFileResultKey(event, focus);
}

bool PanelKeyRouter::keyEquivalent(const KeyEvent& event, const Focus& focus) const {
    if (event.isModifierOnly || !focus.routing) return false;
    if (handleFileCopyShortcut(event, focus) || handleClipboardKey(event, focus)) return true;
    // Select-all, paste, undo and the like belong to the field.
    if (focus.inFileResults && (event.modifiers & cmdKey) && !event.isReturn()) callbacks_.restoreSearchFocus();
    return false;
}

bool PanelKeyRouter::handleFileCopyShortcut(const KeyEvent& event, const Focus& focus) const {
    if (!event.is(cKey) || !(event.hasExactly(cmdKey) || event.hasExactly(cmdKey | shiftKey))) return false;
    if (focus.inSearchField && focus.markedText) return false;
    if (event.hasExactly(cmdKey | shiftKey)) return callbacks_.copySelectedFilePath();
    // Selected text in the field is copied as text.
    if (focus.inSearchField && focus.selectionLength > 0) return false;
    return callbacks_.copySelectedClipboard() || callbacks_.copySelectedFile();
}

bool PanelKeyRouter::handleClipboardKey(const KeyEvent& event, const Focus& focus) const {
    if (!focus.routing) return false;
    if (focus.inSearchField) {
        if (focus.markedText) return false;
        if (event.is(cKey) && event.hasExactly(cmdKey) && focus.selectionLength > 0) return false;
    }
    if (!callbacks_.clipboardKey(event)) return false;
    const bool moves = event.is(KeyEvent::downArrowKey) || event.is(KeyEvent::upArrowKey) ||
                       event.is(KeyEvent::spaceKey);
    if (moves && focus.inSearchField) callbacks_.collapseFieldSelection();
    return true;
}

bool PanelKeyRouter::handleFileResultKey(const KeyEvent& event, const Focus& focus) const {
    if (event.isReturn()) {
        if (event.hasExactly(0)) return callbacks_.fileReturn();
        if (event.hasExactly(optionKey)) return callbacks_.showFileInFinder();
    }
    if (!focus.inFileResults) return false;
    const auto move = [this](int rows) {
        callbacks_.previewMove(rows);
        return true;
    };
    const auto leave = [this] {
        callbacks_.restoreSearchFocus();
        return false;
    };
    if (event.hasExactly(cmdKey)) {
        if (!event.isReturn()) return leave();
        callbacks_.previewRun(true);
        return true;
    }
    if (event.hasExactly(controlKey)) {
        if (event.is(nKey)) return move(1);
        if (event.is(pKey)) return move(-1);
        return leave();
    }
    if (event.hasExactly(0)) {
        if (event.is(KeyEvent::downArrowKey)) return move(1);
        if (event.is(KeyEvent::upArrowKey)) return move(-1);
        if (event.is(KeyEvent::pageDownKey)) return move(KeyEvent::pageStep);
        if (event.is(KeyEvent::pageUpKey)) return move(-KeyEvent::pageStep);
    }
    return leave();
}

} // namespace kivo
