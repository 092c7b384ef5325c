#pragma once
// What the launcher's QML root is given wherever it is shown (the app, the gallery, the soak
// bench): its models under the names the views read, and the provider its rows' icons load from.
#include <QVariantMap>

class QQmlEngine;

namespace kivo {

class IconCache;
class LauncherViewState;
class ResultRowsModel;
class ScopeState;
class SearchModel;

struct LauncherContent {
    LauncherContent() = delete;

    // "model", "rows", "scopeState" and "viewState". All must outlive the content.
    static QVariantMap properties(SearchModel& model, ResultRowsModel& rows, ScopeState& scopeState,
                                  LauncherViewState& viewState);
    // Serves the rows' icons under ResultRowsModel::iconProviderName.
    static void addIconProvider(QQmlEngine& engine, IconCache& icons, ResultRowsModel& rows);
};

} // namespace kivo
