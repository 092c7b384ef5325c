#pragma once
// A film's frames drawn with the CPU, for Qt Quick's software renderer: the video output item
// hands its frames to a shader to convert their colours, which that renderer never draws. The
// media module converts each frame to an image and shows it here, fitted to the item.
#include <QImage>
#include <QQuickPaintedItem>

namespace kivo {

class VideoFrameItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit VideoFrameItem(QQuickItem* parent = nullptr);

    Q_INVOKABLE void showFrame(const QImage& frame);

    void paint(QPainter* painter) override;

private:
    QImage frame_;
};

} // namespace kivo
