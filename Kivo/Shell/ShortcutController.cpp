/*
 * Keeps one stored shortcut of the preferences and its registered hot key in step. Each public
 * action snapshots the published state with published(), changes the fields, then passes the
 * snapshot to publish(), which emits only the signals of properties that differ. Recording drops
 * the hot key; keyDown() turns a key press into a LauncherShortcut, and apply() either registers
 * and stores it or falls back to registerStored() with an error. updateLabel() rebuilds the label
 * from the stored shortcut and calls onChange.
 */
#include "Kivo/Shell/ShortcutController.h"

#include "Kivo/Keys/KeyNames.h"
#include "Platform/KeyCodes.h"


namespace kivo {

// label_ is built through storedShortcut(), which reads preferences_ and keyPath_; both are
// declared before label_, so they are set by then.
ShortcutController::ShortcutController(KivoPreferences& preferences, KeyPath keyPath, HotKeys& hotKeys,
                                       const KeyboardLayout& layout, QObject* parent)
    : QObject(parent), preferences_(preferences), keyPath_(keyPath), hotKeys_(hotKeys), layout_(layout),
      label_(label(storedShortcut(), layout)) {}

LauncherShortcut ShortcutController::storedShortcut() const {
    return keyPath_ == KeyPath::launcherShortcut ? preferences_.launcherShortcut() : preferences_.clipboardShortcut();
}

HotKeyCenter::Purpose ShortcutController::hotKeyPurpose() const {
    if (keyPath_ == KeyPath::launcherShortcut) return {"launcher", "Open or close the Kivo launcher"};
    return {"clipboard", "Open or close the Kivo clipboard history"};
}

LauncherShortcut ShortcutController::otherShortcut() const {
    return keyPath_ == KeyPath::launcherShortcut ? preferences_.clipboardShortcut() : preferences_.launcherShortcut();
}

void ShortcutController::store(const LauncherShortcut& shortcut) {
    if (keyPath_ == KeyPath::launcherShortcut)
        preferences_.setLauncherShortcut(shortcut);
    else
        preferences_.setClipboardShortcut(shortcut);
}

void ShortcutController::restore() {
    const Published before = published();
    // Success leaves any earlier errorMessage_ in place; only a failure sets one.
    registerStored();
    publish(before);
}

void ShortcutController::beginRecording() {
    if (isRecording_) return;
    const Published before = published();
    errorMessage_.reset();
    dropHotKey();
    isRecording_ = true;
    publish(before);
}

void ShortcutController::stopRecording() {
    const Published before = published();
    endRecording();
    publish(before);
}

void ShortcutController::cancelRecording() {
    if (!isRecording_) return;
    const Published before = published();
    endRecording();
    // The error is cleared before registerStored(), so a failure to register again still shows
    // restoreFailedMessage.
    errorMessage_.reset();
    registerStored();
    publish(before);
}

void ShortcutController::refreshLabel() {
    const Published before = published();
    updateLabel();
    publish(before);
}

bool ShortcutController::keyDown(int keyCode, int carbonModifiers, bool isModifierOnly, bool isAutoRepeat,
                                 bool settingsWindowIsKey) {
    // A modifier going down is not a key press of its own: the recorder waits for the main key.
    if (!isRecording_ || isModifierOnly) return false;
    if (!settingsWindowIsKey) {
        // Typing elsewhere in the program gives up the recording and still does its usual work.
        cancelRecording();
        return false;
    }
    // Escape comes before the auto-repeat check, so a held Escape cancels at once; its later
    // repeats find recording over and pass on.
    if (keyCode == keycodes::escapeKey) {
        cancelRecording();
        return true;
    }
    // A held key must not record (or refuse) the same combination over and over.
    if (isAutoRepeat) return true;

    const Published before = published();
    // When make() refuses the combination, recording stays on, so the next press is tried in turn.
    if (const auto shortcut = LauncherShortcut::make(keyCode, carbonModifiers))
        apply(*shortcut);
    else
        errorMessage_ = std::string(refusedKeyMessage);
    publish(before);
    return true;
}

void ShortcutController::apply(const LauncherShortcut& shortcut) {
    endRecording();
    // Example: with the clipboard's stored shortcut Super+Shift+V, recording that for the launcher
    // registers the launcher's old shortcut again and reports the conflict.
    if (shortcut == otherShortcut()) {
        registerStored();
        errorMessage_ = std::string(conflictMessage);
        return;
    }
    dropHotKey();
    if (const auto id = hotKeys_.registerHotKey(shortcut.keyCode(), shortcut.modifiers(), action, hotKeyPurpose())) {
        hotKey_ = id;
        // Preferences change only after registration succeeds; a failure leaves the previous
        // shortcut stored.
        store(shortcut);
        errorMessage_.reset();
        updateLabel();
        return;
    }
    registerStored();
    // registerStored() may have written restoreFailedMessage, which is replaced here: a set
    // hotKey_ means the old shortcut came back, none means neither registered.
    errorMessage_ = std::string(hotKey_ ? previousRestoredMessage : neitherRegisteredMessage);
}

void ShortcutController::registerStored() {
    const LauncherShortcut stored = storedShortcut();
    // A hot key still held here would keep firing its old combination beside the new one.
    dropHotKey();
    hotKey_ = hotKeys_.registerHotKey(stored.keyCode(), stored.modifiers(), action, hotKeyPurpose());
    if (!hotKey_) errorMessage_ = std::string(restoreFailedMessage);
    updateLabel();
}

void ShortcutController::dropHotKey() {
    if (hotKey_) hotKeys_.unregisterHotKey(*hotKey_);
    hotKey_.reset();
}

// onChange runs on every call, even when the label text stayed the same.
void ShortcutController::updateLabel() {
    label_ = label(storedShortcut(), layout_);
    onChange();
}

// An error outranks the recording hint, so after a refused key the error shows until a successful
// apply or a cancel clears it.
std::string ShortcutController::detail() const {
    if (errorMessage_) return *errorMessage_;
    if (isRecording_) return std::string(recordingDetail);
    if (keyPath_ == KeyPath::clipboardShortcut) return std::string(clipboardDetail);
    if (storedShortcut() == LauncherShortcut::launcherDefault()) return std::string(launcherDefaultDetail);
    return std::string(launcherDetail);
}

// Modifier glyphs always go in the order control, option, shift, command, ahead of the layout's
// key name, before KeyNames::text renders them.
std::string ShortcutController::label(const LauncherShortcut& shortcut, const KeyboardLayout& layout) {
    std::string glyphs;
    if (shortcut.modifiers() & LauncherShortcut::control) glyphs += "⌃";
    if (shortcut.modifiers() & LauncherShortcut::option) glyphs += "⌥";
    if (shortcut.modifiers() & LauncherShortcut::shift) glyphs += "⇧";
    if (shortcut.modifiers() & LauncherShortcut::command) glyphs += "⌘";
    return KeyNames::text(QString::fromStdString(glyphs + layout.keyName(shortcut.keyCode()))).toStdString();
}

std::optional<std::string> ShortcutController::registrationNotice() const {
    // Recording withdraws the hot key on purpose, so no notice is given then.
    if (hotKey_ || isRecording_) return std::nullopt;
    const std::string purpose = keyPath_ == KeyPath::launcherShortcut ? "opens the launcher" : "opens the clipboard history";
    return "kivo: " + label(storedShortcut(), layout_) + ", which " + purpose +
           ", is held by another program (often an input method) and does nothing in Kivo. Free it there, "
           "or choose another shortcut on the General page of Kivo's settings (start kivo again to open them).";
}

// detail() is derived, not stored, so the snapshot keeps its text to notice changes caused by
// other fields.
ShortcutController::Published ShortcutController::published() const {
    return {label_, detail(), isRecording_, errorMessage_};
}

void ShortcutController::publish(const Published& before) {
    if (before.label != label_) emit labelChanged();
    if (before.isRecording != isRecording_) emit isRecordingChanged();
    if (before.errorMessage != errorMessage_) emit errorMessageChanged();
    if (before.detail != detail()) emit detailChanged();
}

} // namespace kivo
