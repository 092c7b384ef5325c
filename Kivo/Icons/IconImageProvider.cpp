/*
 * Answers QML's icon requests. `requestImage` has `IconImages::renderedOnMainThread` run `render`.
 * `render` maps the id either to the menu app's icon or, through the lookup and the icon cache, to
 * the row's command. `IconImages::imageOf` then draws the icon at the requested size, or at
 * `defaultSize` when none is asked for. An unknown id or row leaves the optional empty, and it is
 * passed on to `imageOf` as it is.
 */
#include "Kivo/Icons/IconImageProvider.h"

#include "Kivo/Search/ResultRowsModel.h"

#include "Platform/Qt/IconImages.h"

namespace kivo {

IconImageProvider::IconImageProvider(IconCache& icons, CommandLookup lookup)
    : QQuickImageProvider(QQmlImageProviderBase::Image), icons_(icons), lookup_(std::move(lookup)) {}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QImage image = IconImages::renderedOnMainThread([&] { return render(id, requestedSize); });
    // QML is told the size the image was actually rendered at.
    if (size) *size = image.size();
    return image;
}

QImage IconImageProvider::render(const QString& id, const QSize& requestedSize) {
    std::optional<QIcon> icon;
    // The menu app's icon may carry a revision after a slash, which only makes the views ask again.
    if (id == QLatin1String(menuAppID) || id.startsWith(QLatin1String(menuAppID) + QLatin1Char('/'))) {
        icon = icons_.menuIcon();
    } else if (auto rowID = ResultRowsModel::rowID(id)) {
        // A row id whose command is no longer found leaves the icon empty.
        if (auto command = lookup_(*rowID)) icon = icons_.icon(*command);
    }
    return IconImages::imageOf(icon, IconImages::sizeOr(requestedSize, defaultSize));
}

} // namespace kivo
