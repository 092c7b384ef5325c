#include "Kivo/Launcher/QmlTypes.h"

#include "Aurora/AuroraTypes.h"
#include "Kivo/Design/DesignTokens.h"
#include "Kivo/Launcher/QmlChrome.h"

#include <QQmlEngine>
#include <mutex>

namespace kivo {

void registerQmlTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerAuroraTypes();
        constexpr const char* uri = "Kivo";
        qmlRegisterSingletonType<DesignTokens>(uri, 1, 0, "Design",
                                               [](QQmlEngine*, QJSEngine*) -> QObject* { return new DesignTokens; });
        qmlRegisterSingletonType<QmlChrome>(uri, 1, 0, "Chrome",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* { return new QmlChrome; });
    });
}

} // namespace kivo
