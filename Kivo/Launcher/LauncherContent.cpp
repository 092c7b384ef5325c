#include "Kivo/Launcher/LauncherContent.h"

#include "Kivo/Icons/IconImageProvider.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/ScopeState.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "Kivo/Search/SearchModel.h"

#include <QQmlEngine>

namespace kivo {

QVariantMap LauncherContent::properties(SearchModel& model, ResultRowsModel& rows, ScopeState& scopeState,
                                        LauncherViewState& viewState) {
    return {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(&model))},
            {QStringLiteral("rows"), QVariant::fromValue(static_cast<QObject*>(&rows))},
            {QStringLiteral("scopeState"), QVariant::fromValue(static_cast<QObject*>(&scopeState))},
            {QStringLiteral("viewState"), QVariant::fromValue(static_cast<QObject*>(&viewState))}};
}

void LauncherContent::addIconProvider(QQmlEngine& engine, IconCache& icons, ResultRowsModel& rows) {
    engine.addImageProvider(QString::fromLatin1(ResultRowsModel::iconProviderName),
                            new IconImageProvider(icons, [&rows](const std::string& id) { return rows.command(id); }));
}

} // namespace kivo
