#include "Kivo/Clipboard/ClipboardImageProvider.h"

namespace kivo {

ClipboardImageProvider::ClipboardImageProvider(ClipboardModel& model) : QQuickImageProvider(QQuickImageProvider::Image) {
    copy(model);
    QObject::connect(&model.preview(), &ClipboardModelPreview::imageChanged, context_.get(), [this, &model] { copy(model); });
    QObject::connect(&model.preview(), &ClipboardModelPreview::thumbnailsChanged, context_.get(), [this, &model] { copy(model); });
}

ClipboardImageProvider::~ClipboardImageProvider() = default;

void ClipboardImageProvider::copy(ClipboardModel& model) {
    QMap<QString, QImage> thumbnails;
    for (const auto& [id, image] : model.preview().thumbnails()) thumbnails.insert(QString::fromStdString(id.string()), image);
    std::lock_guard lock(mutex_);
    preview_ = model.preview().image();
    thumbnails_ = std::move(thumbnails);
}

QImage ClipboardImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QStringList parts = id.split(QLatin1Char('/'));
    QImage image;
    {
        std::lock_guard lock(mutex_);
        if (parts.value(0) == QLatin1String("preview")) image = preview_;
        else if (parts.value(0) == QLatin1String("thumbnail")) image = thumbnails_.value(parts.value(1));
    }
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size) *size = image.size();
    return image;
}

} // namespace kivo
