/*
 * Registers the "Kivo" module once per process: Aurora's types, the singletons Design and Chrome,
 * RoundedImage as a creatable item, the app's models and states as uncreatable types,
 * ScopeSegment's enums, and the clipboard view's types.
 */
#include "Kivo/Launcher/QmlTypes.h"

#include "Aurora/AuroraTypes.h"
#include "Kivo/ClipboardView/ClipboardViewValues.h"
#include "Kivo/Design/DesignTokens.h"
#include "Kivo/Design/RoundedImage.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/QmlChrome.h"
#include "Kivo/Launcher/ScopeState.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "Kivo/Search/SearchModel.h"

#include <QQmlEngine>
#include <mutex>

namespace kivo {

void registerQmlTypes() {
    // call_once keeps repeated or concurrent calls from registering anything twice.
    static std::once_flag once;
    std::call_once(once, [] {
        registerAuroraTypes();
        constexpr const char* uri = "Kivo";
        // The factory gives each engine that asks for the singleton its own new instance, which
        // that engine then owns.
        qmlRegisterSingletonType<DesignTokens>(uri, 1, 0, "Design",
                                               [](QQmlEngine*, QJSEngine*) -> QObject* { return new DesignTokens; });
        qmlRegisterSingletonType<QmlChrome>(uri, 1, 0, "Chrome",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* { return new QmlChrome; });
        qmlRegisterType<RoundedImage>(uri, 1, 0, "RoundedImage");
        // For their enums and as the types of the views' properties: the views compare against
        // these instead of spelling kinds as text, and a misspelt property is an error, not undefined.
        const QString madeInCpp = QStringLiteral("made by the app");
        qmlRegisterUncreatableType<ScopeState>(uri, 1, 0, "ScopeState", madeInCpp);
        qmlRegisterUncreatableType<SearchModel>(uri, 1, 0, "SearchModel", madeInCpp);
        qmlRegisterUncreatableType<SearchResults>(uri, 1, 0, "SearchResults", madeInCpp);
        qmlRegisterUncreatableType<ResultRowsModel>(uri, 1, 0, "ResultRowsModel", madeInCpp);
        qmlRegisterUncreatableType<LauncherViewState>(uri, 1, 0, "LauncherViewState", madeInCpp);
        qmlRegisterUncreatableType<LauncherActions>(uri, 1, 0, "LauncherActions", madeInCpp);
        // ScopeSegment is registered through its static meta-object alone, for its enums, not as
        // an object type.
        qmlRegisterUncreatableMetaObject(ScopeSegment::staticMetaObject, uri, 1, 0, "ScopeSegment", madeInCpp);
        registerClipboardQmlTypes();
    });
}

} // namespace kivo
