#include "Kivo/Preview/VideoFrameItem.h"

#include <QVideoSink>

namespace kivo {

VideoFrameItem::VideoFrameItem(QQuickItem* parent) : QQuickPaintedItem(parent), sink_(new QVideoSink(this)) {
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        frame_ = frame;
        update();
    });
}

void VideoFrameItem::paint(QPainter* painter) {
    if (!frame_.isValid()) return;
    QVideoFrame::PaintOptions options;
    options.aspectRatioMode = Qt::KeepAspectRatio;
    frame_.paint(painter, boundingRect(), options);
}

} // namespace kivo
