/*
 * Connects the panel's key presses to PanelKeyRouter. The constructor binds the router's callbacks
 * to the public slots and hooks the window's key observer. The two handle methods route presses
 * that come from outside a text field. Every route reads `routing` and `inFileResults` fresh for
 * each press.
 */
#include "Kivo/Panel/PanelKeys.h"

namespace kivo {

PanelKeys::PanelKeys(Host host) : host_(std::move(host)) {
    // The slots are read when a key arrives, since the shell sets them after construction.
    routes_ = PanelKeyRouter::Callbacks{
        .emptyFieldBackspace = [this] { return onEmptyFieldBackspace(); },
        .copySelectedFilePath = [this] { return onCopySelectedFilePath(); },
        .copySelectedClipboard = [this] { return onCopySelectedClipboard(); },
        .copySelectedFile = [this] { return onCopySelectedFile(); },
        .clipboardKey = [this](const KeyEvent&) { return routedKey_ && onClipboardKey(*routedKey_); },
        .fileReturn = [this] { return onFileReturn(); },
        .showFileInFinder = [this] { return onShowFileInFinder(); },
        .previewRun = [this](bool alternate) { onPreviewRun(alternate); },
        .previewMove = [this](int rows) { onPreviewMove(rows); },
        .restoreSearchFocus = [this] { host_.restoreSearchFocus(); },
        .collapseFieldSelection =
            [this] {
                // Collapses the selection to a caret at its end, so location 3 with length 4
                // becomes location 7 with length 0; nothing happens when no text field has the
                // focus.
                if (const auto field = host_.window.focusedField())
                    host_.window.selectInFocusedField({field->selection.location + field->selection.length, 0});
            },
        .quit =
            [this] {
                onQuit();
                return true;
            },
    };
    host_.window.observeKeyPresses([this](const QKeyEvent& event, const PanelKeyRouter::Focus& given) {
        PanelKeyRouter::Focus focus = given;
        focus.routing = routing();
        focus.inFileResults = host_.inFileResults();
        // The clipboard route reads this pointer and declines when it is null, so it is set only
        // for the span of this one routed call.
        routedKey_ = &event;
        const bool consumed = router_.keyPressed(KeyEvent::fromQt(event), focus);
        routedKey_ = nullptr;
        return consumed;
    });
}

// Clears the observer so the window never calls a lambda that still holds this destroyed object.
PanelKeys::~PanelKeys() { host_.window.observeKeyPresses({}); }

namespace {

// A focus with no text field: only `routing` comes from the caller, and every field state is zero
// or false.
PanelKeyRouter::Focus outsideTextField(bool routing) {
    return {.routing = routing, .inSearchField = false, .markedText = false, .fieldLength = 0,
            .selectionLength = 0, .inFileResults = false};
}

} // namespace

bool PanelKeys::handleFileCopyShortcut(const QKeyEvent& event) {
    return router_.handleFileCopyShortcut(KeyEvent::fromQt(event), outsideTextField(routing()));
}

bool PanelKeys::handleClipboardKey(const QKeyEvent& event) {
    routedKey_ = &event;
    const bool consumed = router_.handleClipboardKey(KeyEvent::fromQt(event), outsideTextField(routing()));
    routedKey_ = nullptr;
    return consumed;
}

} // namespace kivo
