#include "Aurora/AuroraTypes.h"

#include "Aurora/AuroraLoadingGlow.h"

#include <QQmlEngine>
#include <mutex>

namespace kivo {

void registerAuroraTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr const char* uri = "Aurora";
        qmlRegisterType<AuroraLoadingGlow>(uri, 1, 0, "AuroraLoadingGlow");
        // Named here too, as no engine of ours has the module's resource folder on its import path.
        qmlRegisterType(QUrl(QStringLiteral("qrc:/qt/qml/Aurora/qml/AuroraGlow.qml")), uri, 1, 0, "AuroraGlow");
        qmlRegisterType(QUrl(QStringLiteral("qrc:/qt/qml/Aurora/qml/AuroraText.qml")), uri, 1, 0, "AuroraText");
    });
}

} // namespace kivo
