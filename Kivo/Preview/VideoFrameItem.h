#pragma once
// A film's frames drawn with the CPU, for Qt Quick's software renderer: the video output item
// hands its frames to a shader to convert their colours, which that renderer never draws. The
// player is given this item and writes into its sink; each frame is painted fitted to the item.
#include <QQuickPaintedItem>
#include <QVideoFrame>

class QVideoSink;

namespace kivo {

class VideoFrameItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit VideoFrameItem(QQuickItem* parent = nullptr);

    // Where a player sends its frames; asked for by name, as of the video output item.
    Q_INVOKABLE QVideoSink* videoSink() const { return sink_; }

    void paint(QPainter* painter) override;

private:
    QVideoSink* sink_;
    QVideoFrame frame_;
};

} // namespace kivo
