#pragma once
// A film's frames, drawn with the CPU whichever renderer Qt Quick uses: the media module converts
// each frame to an image and shows it here, fitted to the item.
#include <QImage>
#include <QQuickPaintedItem>

namespace kivo {

class VideoFrameItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit VideoFrameItem(QQuickItem* parent = nullptr);

    Q_INVOKABLE void showFrame(const QImage& frame);
    // The last frame shown, empty before the first.
    const QImage& frame() const { return frame_; }

    void paint(QPainter* painter) override;

private:
    QImage frame_;
};

} // namespace kivo
