#include "Kivo/Icons/IconImageProvider.h"

#include "Kivo/Search/ResultRowsModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace kivo {

IconImageProvider::IconImageProvider(IconCache& icons, CommandLookup lookup)
    : QQuickImageProvider(QQmlImageProviderBase::Image), icons_(icons), lookup_(std::move(lookup)) {}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
        QMetaObject::invokeMethod(
            application, [&] { image = render(id, requestedSize); }, Qt::BlockingQueuedConnection);
    else
        image = render(id, requestedSize);
    if (size) *size = image.size();
    return image;
}

QImage IconImageProvider::render(const QString& id, const QSize& requestedSize) {
    const QSize size(requestedSize.width() > 0 ? requestedSize.width() : defaultSize,
                     requestedSize.height() > 0 ? requestedSize.height() : defaultSize);
    std::optional<QIcon> icon;
    if (id == QLatin1String(menuAppID)) {
        icon = icons_.menuIcon();
    } else if (auto rowID = ResultRowsModel::rowID(id)) {
        if (auto command = lookup_(*rowID)) icon = icons_.icon(*command);
    }
    if (!icon || icon->isNull()) {
        QImage empty(size, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    return icon->pixmap(size).toImage();
}

} // namespace kivo
