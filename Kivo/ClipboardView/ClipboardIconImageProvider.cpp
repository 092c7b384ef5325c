#include "Kivo/ClipboardView/ClipboardIconImageProvider.h"

#include "Platform/Qt/IconImages.h"

#include <QUrl>

namespace kivo {

namespace {

// Percent-encoding keeps a slash inside a path or id from being taken as the split point in
// `render`. `decoded` reverses it.
QString encoded(const std::string& part) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(part)));
}

std::string decoded(QStringView part) {
    return QUrl::fromPercentEncoding(part.toLatin1()).toStdString();
}

} // namespace

ClipboardIconImageProvider::ClipboardIconImageProvider(ClipboardIcons& icons, ThumbnailLookup thumbnails)
    : QQuickImageProvider(QQmlImageProviderBase::Image), icons_(icons), thumbnails_(std::move(thumbnails)) {}

QString ClipboardIconImageProvider::source(const ClipboardEntryIcon& icon, const Uuid& entryID) {
    const QString base = QStringLiteral("image://") + QLatin1String(name) + QLatin1Char('/');
    switch (icon.look) {
    case ClipboardEntryIcon::Look::thumbnailFit:
    // Both thumbnail looks load the same address keyed by the entry id. They differ only in how
    // the view draws them.
    case ClipboardEntryIcon::Look::thumbnailFill: return base + QStringLiteral("thumbnail/") + encoded(entryID.string());
    case ClipboardEntryIcon::Look::file: return base + QStringLiteral("file/") + encoded(icon.key);
    case ClipboardEntryIcon::Look::app: return base + QStringLiteral("app/") + encoded(icon.key);
    case ClipboardEntryIcon::Look::symbol: return {};
    }
    return {};
}

QImage ClipboardIconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QImage image = IconImages::renderedOnMainThread([&] { return render(id, requestedSize); });
    // Reports the rendered size back when the engine passes a place for it.
    if (size) *size = image.size();
    return image;
}

QImage ClipboardIconImageProvider::render(const QString& id, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QStringView kind = slash < 0 ? QStringView(id) : QStringView(id).left(slash);
    // Without a slash the whole id is the kind and the key is empty.
    const std::string key = slash < 0 ? std::string() : decoded(QStringView(id).mid(slash + 1));
    std::optional<QIcon> icon;
    if (kind == QLatin1String("app")) icon = icons_.app(key);
    if (kind == QLatin1String("file")) icon = icons_.file(key);
    if (kind == QLatin1String("thumbnail")) {
        const std::optional<Uuid> entry = Uuid::parse(key);
        // A missing or unparsable id, no lookup, or no loaded thumbnail falls through to imageOf
        // with no icon.
        if (std::optional<QImage> thumbnail = entry && thumbnails_ ? thumbnails_(*entry) : std::nullopt)
            return *thumbnail;
    }
    return IconImages::imageOf(icon, IconImages::sizeOr(requestedSize, defaultSize));
}

} // namespace kivo
