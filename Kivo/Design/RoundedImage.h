#pragma once
// An image with rounded corners, fitted into the item or cropped to fill it. QPainter draws it,
// so the software scene graph, which draws no shader effect, shows it the same as OpenGL does.
// It reads local files and the QML engine's image providers ("image://<provider>/<id>"), once
// per source, on the main thread: the providers it serves hand out images already decoded.
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QUrl>

class QQmlEngine;

namespace kivo {

class RoundedImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // The size asked of the provider or reader; empty for the image's own size.
    Q_PROPERTY(QSize sourceSize READ sourceSize WRITE setSourceSize NOTIFY sourceSizeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(kivo::RoundedImage::FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(kivo::RoundedImage::Status status READ status NOTIFY statusChanged)

public:
    enum class FillMode { PreserveAspectFit, PreserveAspectCrop };
    Q_ENUM(FillMode)
    enum class Status { Null, Ready, Error };
    Q_ENUM(Status)

    explicit RoundedImage(QQuickItem* parent = nullptr);

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    QSize sourceSize() const { return sourceSize_; }
    void setSourceSize(const QSize& size);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode);
    Status status() const { return status_; }

    void paint(QPainter* painter) override;

    // Where an image `image` big lands in `bounds`: centred, whole (fit) or covering it (crop).
    static QRectF placed(QSizeF image, QRectF bounds, FillMode mode);
    // The image at `source`, scaled to `requested` when that is not empty; null when there is none.
    static QImage read(QQmlEngine* engine, const QUrl& source, QSize requested);

signals:
    void sourceChanged();
    void sourceSizeChanged();
    void radiusChanged();
    void fillModeChanged();
    void statusChanged();

protected:
    void componentComplete() override;

private:
    void load();

    QUrl source_;
    QSize sourceSize_;
    qreal radius_ = 0;
    FillMode fillMode_ = FillMode::PreserveAspectFit;
    Status status_ = Status::Null;
    QImage image_;
    // The image scaled to the device pixels it last covered, so a repaint does not scale again.
    QImage scaled_;
};

} // namespace kivo
