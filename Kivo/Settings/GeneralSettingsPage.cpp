/*
 * Backs the General page. It holds a LaunchAtLogin and an AccessibilityAccess built from the
 * shared services, watches preferences for the opening scope and the launcher shortcut, and relays
 * the ShortcutController's signals as shortcutChanged. Window events arrive through handle:
 * appearing or becoming key refreshes the launch status and starts the accessibility watch, while
 * leaving or closing cancels a recording and stops the watch. The destructor stops the watch and
 * removes the preferences observer, whose lambda captures this.
 */
#include "Kivo/Settings/GeneralSettingsPage.h"

namespace kivo {

using Key = KivoPreferences::Key;
using Event = CompanionWindowEvent;

GeneralSettingsPage::GeneralSettingsPage(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), launchAtLogin_(services_.launchAtLogin),
      accessibility_({.openSettings = services_.openAccessibilitySettings,
                      .lastGrant = services_.lastAccessibilityGrant,
                      .hasPermission = services_.hasPermission,
                      .scheduler = services_.scheduler,
                      .executor = services_.executor,
                      .main = services_.main}),
      shortcuts_(services_.shortcuts) {
    // The observer captures this, so it must be removed in the destructor before the page goes.
    observer_ = services_.preferences.addObserver([this](Key key) {
        if (key == Key::openingScope) emit scopeChanged();
        if (key == Key::launcherShortcut) emit shortcutChanged();
    });
    connect(&launchAtLogin_, &LaunchAtLogin::detailChanged, this, &GeneralSettingsPage::launchRowChanged);
    // Without a controller, the shortcut row keeps its first values and no shortcut signals are
    // relayed.
    if (shortcuts_) {
        for (auto changed : {&ShortcutController::labelChanged, &ShortcutController::detailChanged,
                             &ShortcutController::isRecordingChanged})
            connect(shortcuts_, changed, this, &GeneralSettingsPage::shortcutChanged);
    }
}

GeneralSettingsPage::~GeneralSettingsPage() {
    accessibility_.stopWatch();
    services_.preferences.removeObserver(observer_);
}

void GeneralSettingsPage::handle(CompanionWindowEvent event) {
    switch (event) {
    case Event::pageAppeared:
        refreshSystemSettings();
        relabel();
        break;
    case Event::pageDisappeared:
    case Event::windowWillClose:
        cancelRecording();
        accessibility_.stopWatch();
        break;
    case Event::appDidResignActive:
    // Losing the keyboard only cancels a recording; the accessibility watch keeps running.
    case Event::windowDidResignKey: cancelRecording(); break;
    case Event::windowDidMiniaturize: accessibility_.stopWatch(); break;
    case Event::keyboardLayoutChanged: relabel(); break;
    // Becoming active again refreshes launch at login only; the watch is not restarted here.
    case Event::appDidBecomeActive: launchAtLogin_.refreshStatus(); break;
    case Event::windowDidBecomeKey: refreshSystemSettings(); break;
    }
}

void GeneralSettingsPage::recordShortcut() {
    if (shortcuts_) shortcuts_->beginRecording();
}

void GeneralSettingsPage::cancelRecording() {
    // The controller does nothing when no recording runs.
    if (shortcuts_) shortcuts_->cancelRecording();
}

void GeneralSettingsPage::relabel() {
    if (shortcuts_) shortcuts_->refreshLabel();
}

void GeneralSettingsPage::refreshSystemSettings() {
    launchAtLogin_.refreshStatus();
    accessibility_.startWatch();
}

std::string GeneralSettingsPage::shortcutTitle() const {
    if (!shortcuts_) return {};
    return shortcuts_->isRecording() ? std::string(recordingTitle) : shortcuts_->label();
}

std::string GeneralSettingsPage::shortcutAccessibilityLabel() const {
    if (!shortcuts_) return {};
    if (shortcuts_->isRecording()) return "Recording shortcut. Escape cancels.";
    return "Open Kivo shortcut: " + shortcuts_->label();
}

std::string GeneralSettingsPage::scopeDetail(OpeningScope scope) {
    switch (scope) {
    case OpeningScope::frontApp: return "Start with the menus of the app you’re using.";
    case OpeningScope::mac: return "Start with apps and system commands.";
    case OpeningScope::lastUsed: return "Start with the scope you used most recently.";
    }
    // Reached only for a value outside the three named scopes, such as one cast from a stray
    // integer.
    return {};
}

// The index read back is the enum's integer value, while setScopeIndex picks from
// allOpeningScopes, so the two agree when that array lists the scopes in enum order.
int GeneralSettingsPage::scopeIndex() const { return static_cast<int>(services_.preferences.openingScope()); }

void GeneralSettingsPage::setScopeIndex(int index) {
    // An index outside allOpeningScopes is ignored and nothing is written.
    if (index < 0 || index >= static_cast<int>(KivoPreferences::allOpeningScopes.size())) return;
    services_.preferences.setOpeningScope(KivoPreferences::allOpeningScopes[static_cast<std::size_t>(index)]);
}

QStringList GeneralSettingsPage::scopeLabels() {
    // The labels sit in index order and must match scopeIndex: "System" is the mac scope.
    return {QStringLiteral("Front app"), QStringLiteral("System"), QStringLiteral("Last used")};
}

SettingsRow GeneralSettingsPage::launchRow() const {
    return {"Launch at login", launchAtLogin_.detail(), false, std::nullopt};
}

SettingsRow GeneralSettingsPage::shortcutRow() const {
    // Without a controller, the detail is empty.
    return {"Open Kivo", shortcuts_ ? shortcuts_->detail() : std::string(), true, std::nullopt};
}

SettingsRow GeneralSettingsPage::scopeRow() const {
    return {"Scope on open", scopeDetail(services_.preferences.openingScope()), false, std::nullopt};
}

} // namespace kivo
