// The history's keys, as the launcher panel hands them over before its search field sees them:
// what each key does, and whether it is consumed. Stored keys are the Mac's, so Command is Ctrl
// on this keyboard, Control is Super and Option is Alt.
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

void ClipboardModel::primary() { use(mode_ == Mode::paste, cleanPreview_ ? TextStyle::clean : TextStyle::original); }

void ClipboardModel::useRow(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || isBusy_) return;
    assign(selection_, {}, &ClipboardModel::selectionChanged);
    rangeAnchor_.reset();
    // No preview load: the row is used at once.
    assign(focusedID_, std::optional<Uuid>(entries_[static_cast<std::size_t>(index)].id),
           &ClipboardModel::focusedIDChanged);
    setCleanPreview(std::nullopt);
    primary();
}

bool ClipboardModel::handleKey(const KeyEvent& event) {
    if (event.isModifierOnly || !event.keyCode || isRenaming_) return false;
    const int key = *event.keyCode;
    const int mods = event.modifiers;
    const bool plain = mods == 0;
    const bool command = mods == cmdKey;

    if (key == KeyEvent::spaceKey) {
        if (plain) {
            // While a query is being typed, Space is a space.
            if (!canPreviewWithSpace()) return false;
            if (canQuickLook() || isQuickLookOpen_) toggleQuickLook();
            return true;
        }
        if (mods == shiftKey || mods == controlKey) {
            if (focusedID_) select(*focusedID_, true, false);
            return true;
        }
        return false;
    }
    if (key == KeyEvent::upArrowKey || key == KeyEvent::downArrowKey) {
        if (!plain && mods != shiftKey) return false;
        move(key == KeyEvent::upArrowKey ? -1 : 1, mods == shiftKey);
        return true;
    }
    if (command) {
        switch (key) {
        case cKey: run(ClipboardAction::copy); return true;
        case rKey: run(ClipboardAction::rename); return true;
        case KeyEvent::deleteKey: run(ClipboardAction::remove); return true;
        case pKey: run(ClipboardAction::pin); return true;
        case sKey: run(ClipboardAction::saveImage); return true;
        case commaKey: onSettings(); return true;
        default: break;
        }
        for (std::size_t digit = 0; digit < digitKeys.size(); ++digit)
            if (key == digitKeys[digit]) {
                useRow(static_cast<int>(digit));
                return true;
            }
        return false;
    }
    if (mods == (cmdKey | shiftKey)) {
        if (key == cKey) run(ClipboardAction::cleanText);
        else if (key == aKey) run(ClipboardAction::selectAll);
        else return false;
        return true;
    }
    if (key == KeyEvent::tabKey && (plain || mods == shiftKey)) {
        cycleFilter(plain ? 1 : -1);
        return true;
    }
    if (event.isReturn()) {
        if (mods == shiftKey) {
            run(ClipboardAction::pastePlain);
            return true;
        }
        if (!plain) return false;
        // The onboarding state: Return turns recording on.
        if (!services_.settings.isEnabled() && totalCount_ == 0) {
            services_.settings.setEnabled(true);
            return true;
        }
        if (!selectedIDs().empty() && !isBusy_) primary();
        return true;
    }
    if (key == KeyEvent::escapeKey && plain && isQuickLookOpen_) {
        quickLookDidClose();
        onCloseQuickLook();
        return true;
    }
    return false;
}

} // namespace kivo
