#pragma once
// How the launcher shows each scope, one row per scope: the field's placeholder and spoken
// label, the no-matches title, the switcher segment's icon, the header icon and where its accent
// comes from. A new scope adds its row here; the header, the switcher, the banners and the scope
// state read it instead of switching on the scope.
#include "Kivo/Launcher/ScopeSwitcher.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QString>

namespace kivo {

struct ScopeLook {
    using Scope = KivoPreferences::Scope;
    // The header icon and the segment icon: the menu app's once known, else these.
    enum class HeaderIcon { glyph, folder };
    // The accent: the menu app's colour, the file manager's, or Kivo's own blue; the first two
    // fall back to the desktop's accent.
    enum class Accent { menuApp, fileManager, kivo };

    Scope scope;
    // "%1" stands for the menu app's name.
    const char* prompt;
    // The prompt while no assistant is set up, which nothing but the assistant could answer
    // otherwise; none: the same.
    const char* promptWithoutAssistant;
    const char* searchLabel;
    // The two above while there is no app to name; only for texts that name one.
    const char* promptWithoutApp;
    const char* searchLabelWithoutApp;
    const char* noMatchesTitle;
    ScopeSegment::Icon segmentIcon;
    const char* segmentSymbol;  // for a symbol icon
    HeaderIcon headerIcon;
    Accent accent;
    // The segment and the header show the menu app's icon and name once known.
    bool showsMenuApp;
    // The no-matches banner offers another scope.
    bool offersAnotherScope;

    static const ScopeLook& of(Scope scope);
    // Fills "%1" with the app's name; `withoutApp` when there is none.
    static QString text(const char* pattern, const char* withoutApp, const QString& appName);
};

} // namespace kivo
