#pragma once
// The texts of the launcher's header row, by scope: the search field's placeholder and spoken
// label, a scope's shown name and the marker of a temporary file search.
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QString>

namespace kivo {

struct LauncherHeader {
    using Scope = KivoPreferences::Scope;

    // `appName` is the app whose menus the Menus scope searches; it may be empty. Without an
    // assistant the prompt asks only for what a local search finds.
    static QString prompt(Scope scope, const QString& appName, bool hasAssistant = true);
    static QString searchAccessibilityLabel(Scope scope, const QString& appName);
    // The name of a scope in the header and on the no-matches button: the app for Menus, when known.
    static QString scopeName(Scope scope, const QString& appName);
    // The scope after `scope` in the order Tab cycles through, wrapping from Files to Menus.
    static Scope nextScope(Scope scope);

    // Shown before the field while Space in the empty field has switched to Files.
    static constexpr const char* temporaryFileSearchMarker = "'";
    static constexpr const char* temporaryFileSearchLabel = "Temporary file search";
    // What assistive technology calls the scope switcher.
    static constexpr const char* scopeSwitcherLabel = "Search scope";
};

} // namespace kivo
