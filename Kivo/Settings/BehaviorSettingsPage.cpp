/*
 * Backs the Behavior page by reading and writing the preferences directly and relaying preference
 * changes as the page's two change signals. The observer added in the constructor is removed in
 * the destructor, so it never outlives the page it captures.
 */
#include "Kivo/Settings/BehaviorSettingsPage.h"

namespace kivo {

using Key = KivoPreferences::Key;

BehaviorSettingsPage::BehaviorSettingsPage(KivoPreferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {
    observer_ = preferences_.addObserver([this](Key key) {
        // Other keys are ignored; each key maps to at most one signal.
        if (key == Key::prefetchMenus) emit prefetchMenusChanged();
        if (key == Key::showResultShortcuts) emit showResultShortcutsChanged();
    });
}

BehaviorSettingsPage::~BehaviorSettingsPage() { preferences_.removeObserver(observer_); }

std::vector<SettingsRow> BehaviorSettingsPage::rows() {
    return {
        {"Confirm sensitive commands", "Ask before Restart, Shut Down, Log Out, or Empty Trash.", false, std::nullopt},
        {"Read menus when apps become active",
         "Prepare menu search ahead of time. Turn off to reduce background work.", false, std::nullopt},
        {"Show shortcuts on results", "Display keyboard shortcuts beside matching commands.", false, std::nullopt},
    };
}

bool BehaviorSettingsPage::isOn(Switch which) const {
    switch (which) {
    // Not read from the preferences; this switch always shows off.
    case Switch::confirmSensitive: return false;
    case Switch::prefetchMenus: return prefetchMenus();
    case Switch::showResultShortcuts: return showResultShortcuts();
    }
    // Reached only for a value outside the enumeration, which reports off.
    return false;
}

QVariantList BehaviorSettingsPage::qmlRows() const {
    QVariantList list;
    // Rows are rebuilt on every read; their text never changes, which fits the CONSTANT property.
    for (const SettingsRow& row : rows()) list.append(QVariant::fromValue(row));
    return list;
}

} // namespace kivo
