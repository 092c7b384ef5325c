/*
 * Builds encoded test images in memory and reads them back: imageBytes fills a picture with one
 * colour and saves it in the given format, and imageOf decodes bytes into a QImage.
 */
#pragma once
// Small images made in code for the clipboard tests.
#include "Platform/Bytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace kivo::test {

inline Bytes imageBytes(int width, int height, QColor color, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

// A null QImage comes back when Qt cannot decode the bytes.
inline QImage imageOf(const Bytes& data) {
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
}

} // namespace kivo::test
