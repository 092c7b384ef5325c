/*
 * Turns the controller's State into footer content. `primaryLabel` words the Return action,
 * `hints` returns the hint set of the first matching mode, and `status` chooses one leading text
 * by priority.
 */
#include "Kivo/ClipboardView/ClipboardFooter.h"

#include "Kivo/Clipboard/ClipboardKinds.h"

namespace kivo {

std::string ClipboardFooter::primaryLabel(const State& state) {
    // With pastes on and three selected this gives "Paste 3 Items". A clean preview wins over the
    // count and gives "Paste Clean Text".
    const std::string base = state.pastes ? "Paste" : "Copy";
    if (state.hasCleanPreview) return base + " Clean Text";
    if (state.selectionCount > 1) return base + " " + std::to_string(state.selectionCount) + " Items";
    return base;
}

std::vector<ClipboardFooter::Hint> ClipboardFooter::hints(const State& state) {
    if (!state.isEnabled && state.totalCount == 0)
        return {{"\u21b5", "Turn On", true, Command::turnOn, false}};
    if (state.isRenaming)
        return {{"\u21b5", "Save", true, Command::commitRename}, {"esc", "Cancel", true, Command::cancelRename}};
    if (state.hasCleanPreview)
        return {{"\u21b5", primaryLabel(state), true, Command::primary},
                {"esc", "Back", true, Command::dismissCleanPreview}};
    // Without a focused entry there are no entry hints. The modes above need none.
    if (!state.focusedKind) return {};

    // While busy every acting hint is disabled, but Preview stays enabled.
    const bool idle = !state.isBusy;
    std::vector<Hint> hints{{"\u21b5", primaryLabel(state), idle, Command::primary}};
    if (clipboardKindRow(*state.focusedKind).isText())
        hints.push_back({"\u21e7\u21b5", "Plain Text", idle, Command::pastePlain});
    if (state.canQuickLook) hints.push_back({"space", "Preview", true, Command::quickLook});
    hints.push_back({"\u21e7space", state.focusedIsSelected ? "Deselect" : "Select", idle, Command::select});
    hints.push_back({"\u2318P", state.focusedIsPinned ? "Unpin" : "Pin", idle, Command::pin});
    // Rename is offered only for one selected entry or none.
    if (state.selectionCount <= 1) hints.push_back({"\u2318R", "Rename", idle, Command::rename});
    hints.push_back({"\u2318\u232b", "Delete", idle, Command::remove});
    return hints;
}

ClipboardFooter::Status ClipboardFooter::status(const State& state, const std::string& countText) {
    // A fresh copy outranks everything. Then come paused, the selected count, nothing when
    // disabled, and the total. For example, 14990 stored with countText "14,990" gives "14,990
    // items", while a total of 1 gives "1 item".
    if (state.copiedCount > 0)
        return {StatusKind::copied,
                state.copiedCount == 1 ? "Copied" : std::to_string(state.copiedCount) + " items copied"};
    // Messages, and why a history that can only be read records nothing, are said on the line
    // above the content, where they are read whole; beside the key hints they would be cut.
    if (!state.isEnabled && state.totalCount != 0 && !state.recordingOff)
        return {StatusKind::paused, "Recording paused"};
    if (state.selectionCount > 0) return {StatusKind::selected, std::to_string(state.selectionCount) + " selected"};
    if (!state.isEnabled) return {StatusKind::none, {}};
    return {StatusKind::count, state.totalCount == 1 ? "1 item" : countText + " items"};
}

} // namespace kivo
