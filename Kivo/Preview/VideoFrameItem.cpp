/*
 * Keeps the last frame handed over from QML and paints it centred and aspect-fitted in the item.
 */
#include "Kivo/Preview/VideoFrameItem.h"

#include <QPainter>

namespace kivo {

VideoFrameItem::VideoFrameItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void VideoFrameItem::showFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void VideoFrameItem::paint(QPainter* painter) {
    if (frame_.isNull()) return;
    // E.g. a 1920×1080 frame in a 400×300 item fits to 400×225 and is drawn 37.5 down.
    QSizeF fitted = QSizeF(frame_.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame_);
}

} // namespace kivo
