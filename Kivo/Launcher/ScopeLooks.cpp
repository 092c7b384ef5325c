/*
 * Keeps one constant row per scope, in KivoPreferences::allScopes order, which a compile-time
 * check enforces; of() indexes the rows by a scope's position there, and text() fills an app name
 * into a row's texts.
 */
#include "Kivo/Launcher/ScopeLooks.h"

#include <algorithm>
#include <array>

namespace kivo {

namespace {

using Scope = KivoPreferences::Scope;
using Icon = ScopeSegment::Icon;

constexpr std::array<ScopeLook, 3> looks{{
    {Scope::menus, "Say what %1 should do", nullptr, "Search %1 commands", "Say what an app should do",
     "Search app commands", "No matching commands", Icon::Symbol,
     "filemenu.and.selection", ScopeLook::HeaderIcon::glyph, ScopeLook::Accent::menuApp, true, true},
    {Scope::commands, "Apps and system commands", nullptr, "Search apps and system commands", nullptr, nullptr,
     "No matching apps or commands",
     Icon::Glyph, "", ScopeLook::HeaderIcon::glyph, ScopeLook::Accent::kivo, false, true},
    {Scope::files, "Find a file or describe it", "Find a file", "Search files", nullptr, nullptr, "No matching files",
     Icon::Symbol, "folder.fill",
     ScopeLook::HeaderIcon::folder, ScopeLook::Accent::fileManager, false, false},
}};

// True only if rows and scopes match one to one and in order, which lets of() use a scope's
// position as its row index.
constexpr bool inScopeOrder() {
    if (looks.size() != KivoPreferences::allScopes.size()) return false;
    for (std::size_t i = 0; i < looks.size(); ++i)
        if (looks[i].scope != KivoPreferences::allScopes[i]) return false;
    return true;
}
static_assert(inScopeOrder(), "one look per scope, in the scopes' order");

} // namespace

const ScopeLook& ScopeLook::of(Scope scope) {
    const auto& all = KivoPreferences::allScopes;
    // A scope absent from allScopes gets index allScopes.size(), equal to looks.size(), so the
    // modulo wraps it to row 0, the menus row.
    return looks[static_cast<std::size_t>(std::find(all.begin(), all.end(), scope) - all.begin()) % looks.size()];
}

QString ScopeLook::text(const char* pattern, const char* withoutApp, const QString& appName) {
    QString text = QString::fromUtf8(pattern);
    // For "Search %1 commands", an app named Notes gives "Search Notes commands" and no app gives
    // withoutApp; a text without "%1" is kept as it is.
    if (!text.contains(QStringLiteral("%1"))) return text;
    return appName.isEmpty() ? QString::fromUtf8(withoutApp) : text.arg(appName);
}

} // namespace kivo
