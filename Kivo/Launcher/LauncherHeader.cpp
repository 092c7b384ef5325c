#include "Kivo/Launcher/LauncherHeader.h"

#include "Kivo/Launcher/ScopeLooks.h"

#include <algorithm>

namespace kivo {

QString LauncherHeader::prompt(Scope scope, const QString& appName, bool hasAssistant) {
    const ScopeLook& look = ScopeLook::of(scope);
    const char* pattern = !hasAssistant && look.promptWithoutAssistant ? look.promptWithoutAssistant : look.prompt;
    return ScopeLook::text(pattern, look.promptWithoutApp, appName);
}

QString LauncherHeader::searchAccessibilityLabel(Scope scope, const QString& appName) {
    const ScopeLook& look = ScopeLook::of(scope);
    return ScopeLook::text(look.searchLabel, look.searchLabelWithoutApp, appName);
}

QString LauncherHeader::scopeName(Scope scope, const QString& appName) {
    if (ScopeLook::of(scope).showsMenuApp && !appName.isEmpty()) return appName;
    return QString::fromUtf8(shownName(scope));
}

LauncherHeader::Scope LauncherHeader::nextScope(Scope scope) {
    const auto& all = KivoPreferences::allScopes;
    const auto at = std::find(all.begin(), all.end(), scope);
    return at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
}

} // namespace kivo
