#include "Kivo/Settings/CompanionTokens.h"

#include "Kivo/Settings/CompanionView.h"

#include <QQmlEngine>
#include <mutex>

namespace kivo {

void registerCompanionQmlTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qmlRegisterSingletonType<CompanionTokens>("Kivo", 1, 0, "Companion",
                                                  [](QQmlEngine*, QJSEngine*) -> QObject* { return new CompanionTokens; });
        // For its Page only, named apart from the CompanionView view: the window compares against
        // it instead of spelling pages as text.
        qmlRegisterUncreatableType<CompanionView>("Kivo", 1, 0, "CompanionPage", QStringLiteral("made by the app"));
    });
}

} // namespace kivo
