#pragma once
// Owns one of the two global shortcuts (the launcher's or the clipboard history's): keeps the
// stored shortcut and its hot key in step, records a new one from the keyboard for the settings
// window, and publishes the label, help line, recording state and last error. Main thread only.
#include "Kivo/Shell/HotKeys.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "KivoCore/Preferences/LauncherShortcut.h"
#include "Platform/KeyboardLayout.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class ShortcutController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ qmlLabel NOTIFY labelChanged)
    Q_PROPERTY(QString detail READ qmlDetail NOTIFY detailChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString errorMessage READ qmlErrorMessage NOTIFY errorMessageChanged)

public:
    // Which stored shortcut of the preferences a controller owns.
    enum class KeyPath { launcherShortcut, clipboardShortcut };

    static constexpr std::string_view restoreFailedMessage =
        "Couldn’t register the shortcut. Choose another shortcut.";
    static constexpr std::string_view refusedKeyMessage = "Include Ctrl, Alt, or Super in your shortcut.";
    static constexpr std::string_view conflictMessage = "The other Kivo shortcut already uses this combination.";
    static constexpr std::string_view previousRestoredMessage =
        "Couldn’t register that shortcut. Your previous shortcut is restored.";
    static constexpr std::string_view neitherRegisteredMessage =
        "Neither shortcut could be registered. Choose another shortcut.";
    static constexpr std::string_view recordingDetail =
        "Press a shortcut with Ctrl, Alt, or Super, and Shift if you like. Escape cancels.\n"
        "Nothing happening? Another app or the desktop may be using this shortcut. Try another combination.";
    static constexpr std::string_view clipboardDetail =
        "Open clipboard history to search and paste. This shortcut replaces the same shortcut in other apps.";
    static constexpr std::string_view launcherDefaultDetail =
        "Ctrl+Space often switches the input method. Change that shortcut in your desktop’s keyboard settings "
        "if needed.";
    static constexpr std::string_view launcherDetail = "Choose a shortcut to open Kivo.";

    // Registers nothing yet; the label shows the stored shortcut. The services must outlive it.
    ShortcutController(KivoPreferences& preferences, KeyPath keyPath, HotKeys& hotKeys,
                       const KeyboardLayout& layout, QObject* parent = nullptr);

    // Set by the shell before the first restore(). A hot key keeps the action it was made with.
    HotKeys::Action action = [](std::optional<Clock::TimePoint>) {};
    // Called whenever the label has been recomputed.
    std::function<void()> onChange = [] {};

    // Registers the stored shortcut again, withdrawing this controller's current hot key first.
    Q_INVOKABLE void restore();
    // Withdraws the hot key, so the shortcut works nowhere while the user types a new one.
    Q_INVOKABLE void beginRecording();
    // Ends recording without registering anything or touching the error.
    Q_INVOKABLE void stopRecording();
    // Gives up a recording and registers the stored shortcut again; nothing when not recording.
    Q_INVOKABLE void cancelRecording();
    // Follows the current keyboard layout.
    Q_INVOKABLE void refreshLabel();

    // A key press anywhere in the program while this controller may be recording; `carbonModifiers`
    // is a Carbon mask, `settingsWindowIsKey` whether the settings window has keyboard focus.
    // True when the press is swallowed; false when it goes on to its window as usual.
    bool keyDown(int keyCode, int carbonModifiers, bool isModifierOnly, bool isAutoRepeat, bool settingsWindowIsKey);

    // The combination as this desktop writes it, such as "Ctrl+Space" or "Super+Shift+V".
    static std::string label(const LauncherShortcut& shortcut, const KeyboardLayout& layout);
    // One line for the terminal when the stored shortcut could not be registered (another program
    // holds it), naming the combination and how to choose another; none while it works.
    std::optional<std::string> registrationNotice() const;

    KeyPath keyPath() const { return keyPath_; }
    LauncherShortcut storedShortcut() const;
    // The id of the current registration; none while recording and after a failed one.
    std::optional<std::uint32_t> hotKey() const { return hotKey_; }
    const std::string& label() const { return label_; }
    std::string detail() const;
    bool isRecording() const { return isRecording_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

signals:
    void labelChanged();
    void detailChanged();
    void isRecordingChanged();
    void errorMessageChanged();

private:
    struct Published {
        std::string label;
        std::string detail;
        bool isRecording;
        std::optional<std::string> errorMessage;
    };
    Published published() const;
    // Emits the change signal of every property that differs from `before`.
    void publish(const Published& before);

    void registerStored();
    void endRecording() { isRecording_ = false; }
    void apply(const LauncherShortcut& shortcut);
    void dropHotKey();
    void updateLabel();
    void store(const LauncherShortcut& shortcut);
    LauncherShortcut otherShortcut() const;
    // The name and description a desktop that lists shortcuts (the portal) shows for this one.
    HotKeyCenter::Purpose hotKeyPurpose() const;

    QString qmlLabel() const { return QString::fromStdString(label_); }
    QString qmlDetail() const { return QString::fromStdString(detail()); }
    QString qmlErrorMessage() const { return QString::fromStdString(errorMessage_.value_or(std::string())); }

    KivoPreferences& preferences_;
    KeyPath keyPath_;
    HotKeys& hotKeys_;
    const KeyboardLayout& layout_;
    std::optional<std::uint32_t> hotKey_;
    bool isRecording_ = false;
    std::optional<std::string> errorMessage_;
    std::string label_;
};

} // namespace kivo
