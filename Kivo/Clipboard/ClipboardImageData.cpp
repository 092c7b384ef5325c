#include "Kivo/Clipboard/ClipboardImageData.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace kivo::ClipboardImageData {

std::optional<Bytes> png(const Bytes& data, std::optional<int> maxPixelSize) {
    if (data.empty()) return std::nullopt;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    if (maxPixelSize && *maxPixelSize > 0) {
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > *maxPixelSize || size.height() > *maxPixelSize))
            reader.setScaledSize(size.scaled(*maxPixelSize, *maxPixelSize, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "png");
    if (!writer.write(image)) return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

} // namespace kivo::ClipboardImageData
