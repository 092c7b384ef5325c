#include "Kivo/Settings/CompanionTokens.h"

#include <QQmlEngine>
#include <mutex>

namespace kivo {

void registerCompanionQmlTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qmlRegisterSingletonType<CompanionTokens>("Kivo", 1, 0, "Companion",
                                                  [](QQmlEngine*, QJSEngine*) -> QObject* { return new CompanionTokens; });
    });
}

} // namespace kivo
