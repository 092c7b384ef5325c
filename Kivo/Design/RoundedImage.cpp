/*
 * Loads an image once per source and size, and paints it as a rounded rectangle filled with an
 * image brush. Setting source or sourceSize reads the image again through read() once the
 * component is complete, while radius and fill mode only repaint. paint() places the image with
 * placed() and scales it to the device pixels it covers, doing so again only when that pixel size
 * changes.
 */
#include "Kivo/Design/RoundedImage.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQmlFile>
#include <QQuickImageProvider>
#include <algorithm>
#include <cmath>

namespace kivo {

RoundedImage::RoundedImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RoundedImage::setSource(const QUrl& source) {
    if (source == source_) return;
    source_ = source;
    emit sourceChanged();
    // Before completion, componentComplete does the read, so source and sourceSize set together in
    // QML cause one read.
    if (isComponentComplete()) load();
}

void RoundedImage::setSourceSize(const QSize& size) {
    if (size == sourceSize_) return;
    sourceSize_ = size;
    emit sourceSizeChanged();
    if (isComponentComplete()) load();
}

void RoundedImage::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, radius_)) return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

void RoundedImage::setFillMode(FillMode mode) {
    if (mode == fillMode_) return;
    fillMode_ = mode;
    emit fillModeChanged();
    update();
}

void RoundedImage::componentComplete() {
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundedImage::load() {
    image_ = source_.isEmpty() ? QImage() : read(qmlEngine(this), source_, sourceSize_);
    // The cached copy belongs to the old image; paint() rebuilds it on the next repaint.
    scaled_ = QImage();
    // An empty source is Null; a source that yields nothing, such as an unknown provider or an
    // unreadable file, is Error.
    const Status status = source_.isEmpty() ? Status::Null : image_.isNull() ? Status::Error : Status::Ready;
    setImplicitSize(image_.width(), image_.height());
    if (status != status_) {
        status_ = status;
        emit statusChanged();
    }
    update();
}

// E.g. a 200×100 image in a 100×100 frame becomes 100×50 when fitting and 200×100 when cropping;
// centred, the cropped one spans x from −50 to 150.
QRectF RoundedImage::placed(QSizeF image, QRectF bounds, FillMode mode) {
    if (image.isEmpty() || bounds.isEmpty()) return {};
    image.scale(bounds.size(), mode == FillMode::PreserveAspectCrop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRectF rect(QPointF(), image);
    rect.moveCenter(bounds.center());
    return rect;
}

QImage RoundedImage::read(QQmlEngine* engine, const QUrl& source, QSize requested) {
    if (source.scheme() == QLatin1String("image")) {
        // As Qt Quick's Image parses the address: the provider is the host, the id is the rest.
        auto* provider = engine ? dynamic_cast<QQuickImageProvider*>(engine->imageProvider(source.host())) : nullptr;
        if (!provider) return {};
        const QString id = source.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        QSize size;
        switch (provider->imageType()) {
        case QQmlImageProviderBase::Image: return provider->requestImage(id, &size, requested);
        case QQmlImageProviderBase::Pixmap: return provider->requestPixmap(id, &size, requested).toImage();
        default: return {};
        }
    }
    const QString path = QQmlFile::urlToLocalFileOrQrc(source);
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!requested.isEmpty()) {
        const QSize own = reader.size();
        // Decodes to cover `requested` at the file's aspect ratio: a 400×200 file asked for
        // 100×100 decodes at 200×100.
        reader.setScaledSize(own.isValid() ? own.scaled(requested, Qt::KeepAspectRatioByExpanding) : requested);
    }
    return reader.read();
}

void RoundedImage::paint(QPainter* painter) {
    const QRectF bounds = boundingRect();
    const QRectF target = placed(image_.size(), bounds, fillMode_);
    if (target.isEmpty()) return;
    // Scaled once to the pixels it covers: a smooth downscale, where sampling a big image per
    // pixel would alias.
    const qreal pixels = painter->deviceTransform().m11();
    // At device scale 2, a 100.4×50 target needs 201×100 pixels; each side is at least 1, so the
    // scale never asks for an empty image.
    const QSize device(std::max(1, int(std::lround(target.width() * pixels))), std::max(1, int(std::lround(target.height() * pixels))));
    if (scaled_.size() != device)
        scaled_ = image_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QBrush brush(scaled_);
    // Shrinks the device-pixel image back by the same factor and moves it to the target's corner,
    // so one image pixel lands on one device pixel.
    brush.setTransform(QTransform::fromTranslate(target.x(), target.y()).scale(1 / pixels, 1 / pixels));
    // In crop mode the target overflows the item, so only the part inside bounds is drawn, and its
    // corners are the ones rounded.
    const QRectF shape = target.intersected(bounds);
    // Capped at half the shorter side, so a large radius gives a pill shape.
    const qreal radius = std::min({radius_, shape.width() / 2, shape.height() / 2});
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRoundedRect(shape, radius, radius);
}

} // namespace kivo
