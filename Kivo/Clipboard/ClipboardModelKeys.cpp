// Stored keys are the Mac's, so Command is Ctrl on this keyboard, Control is Super and Option is Alt.
#include "Kivo/Clipboard/ClipboardModelKeys.h"

#include "Kivo/Clipboard/ClipboardModel.h"

#include "Platform/KeyCodes.h"

#include <array>

namespace kivo {
namespace {

using keycodes::cmdKey;
using keycodes::controlKey;
using keycodes::shiftKey;

constexpr int aKey = 0, sKey = 1, cKey = 8, rKey = 15, pKey = 35, commaKey = 43;
// The digits 1 to 9 in order.
constexpr std::array<int, 9> digitKeys{18, 19, 20, 21, 23, 22, 26, 28, 25};

} // namespace

bool ClipboardModelKeys::canPreviewWithSpace() const {
    // Space previews when the search field is empty, when the user has moved through the list
    // since typing, or to close an open Quick Look.
    return model_.list().query().empty() || model_.selecting().isNavigating() || model_.quickLook().isOpen();
}

bool ClipboardModelKeys::handle(const KeyEvent& event) {
    ClipboardModel& model = model_;
    ClipboardModelQuickLook& quickLook = model.quickLook();
    // Modifier-only presses, events without a key code, and any key while renaming are left
    // unhandled for the field.
    if (event.isModifierOnly || !event.keyCode || model.renaming().isRenaming()) return false;
    const int key = *event.keyCode;
    const int mods = event.modifiers;
    const bool plain = mods == 0;
    // An exact match, so Command together with any other modifier does not count as command.
    const bool command = mods == cmdKey;

    if (key == KeyEvent::spaceKey) {
        if (plain) {
            // While a query is being typed, Space is a space.
            if (!canPreviewWithSpace()) return false;
            if (quickLook.canOpen() || quickLook.isOpen()) quickLook.toggle();
            return true;
        }
        // Shift or Control with Space toggles the focused row in or out of the multi-selection.
        // The key is consumed even when there is no focus.
        if (mods == shiftKey || mods == controlKey) {
            if (const auto& focus = model.selecting().focusedID()) model.moves().select(*focus, true, false);
            return true;
        }
        return false;
    }
    if (key == KeyEvent::upArrowKey || key == KeyEvent::downArrowKey) {
        // Arrow keys with other modifiers are not consumed; with Shift the range grows.
        if (!plain && mods != shiftKey) return false;
        model.moves().move(key == KeyEvent::upArrowKey ? -1 : 1, mods == shiftKey);
        return true;
    }
    if (command) {
        switch (key) {
        case cKey: model.actions().run(ClipboardAction::copy); return true;
        case rKey: model.actions().run(ClipboardAction::rename); return true;
        case KeyEvent::deleteKey: model.actions().run(ClipboardAction::remove); return true;
        case pKey: model.actions().run(ClipboardAction::pin); return true;
        case sKey: model.actions().run(ClipboardAction::saveImage); return true;
        case commaKey: model.onSettings(); return true;
        default: break;
        }
        // The digit at index n uses row n counting from zero, so the first digit uses the top row.
        for (std::size_t digit = 0; digit < digitKeys.size(); ++digit)
            if (key == digitKeys[digit]) {
                model.uses().useRow(static_cast<int>(digit));
                return true;
            }
        return false;
    }
    // Reached only when the mask is not plain Command, since the branch above matches that exact
    // value.
    if (mods == (cmdKey | shiftKey)) {
        if (key == cKey) model.actions().run(ClipboardAction::cleanText);
        else if (key == aKey) model.actions().run(ClipboardAction::selectAll);
        else return false;
        return true;
    }
    if (key == KeyEvent::tabKey && (plain || mods == shiftKey)) {
        model.list().cycleFilter(plain ? 1 : -1);
        return true;
    }
    if (event.isReturn()) {
        if (mods == shiftKey) {
            model.actions().run(ClipboardAction::pastePlain);
            return true;
        }
        if (!plain) return false;
        // The onboarding state: Return turns recording on.
        if (!settings_.isEnabled() && model.usage().totalCount() == 0) {
            settings_.setEnabled(true);
            return true;
        }
        // Return is consumed even when nothing is selected or an edit is running.
        if (!model.selecting().selectedIDs().empty() && !model.isBusy()) model.uses().primary();
        return true;
    }
    // Escape is taken only while Quick Look is open; otherwise it returns false for the caller.
    if (key == KeyEvent::escapeKey && plain && quickLook.isOpen()) {
        quickLook.toggle();
        return true;
    }
    return false;
}

} // namespace kivo
