/*
 * Draws a glyph image fitted into a frame and recoloured with a brush. fittedRect centres the
 * largest aspect-preserving rectangle in the frame, tinted rasterises the glyph at that size and
 * replaces its colours, and paint combines the two.
 */
#include "Kivo/Design/KivoGlyph.h"

#include <algorithm>
#include <cmath>

namespace kivo {

QRectF KivoGlyph::fittedRect(QSizeF imageSize, const QRectF& frame) {
    // An empty image yields a zero-size rectangle at the frame's centre, which paint then skips.
    if (imageSize.isEmpty()) return {frame.center(), QSizeF(0, 0)};
    const QSizeF size = imageSize.scaled(frame.size(), Qt::KeepAspectRatio);
    // A 32 × 16 image in a 20 × 20 frame at (0, 0) scales to 20 × 10 and sits at y = 5.
    return {frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2,
            size.width(), size.height()};
}

QImage KivoGlyph::tinted(const QImage& glyph, QSize size, const QBrush& style) {
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // A size that cannot be allocated gives a null image, returned as it is.
    if (result.isNull()) return result;
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), glyph);
    // Keeps the glyph's coverage and replaces its colours with the style.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), style);
    return result;
}

void KivoGlyph::paint(QPainter& painter, const QRectF& frame, const QImage& glyph, const QBrush& style) {
    const QRectF target = fittedRect(glyph.size(), frame);
    // Rounds up so a fractional target gets enough pixels; a zero-area target draws nothing.
    const QSize pixels(static_cast<int>(std::ceil(target.width())), static_cast<int>(std::ceil(target.height())));
    if (pixels.isEmpty()) return;
    painter.drawImage(target, tinted(glyph, pixels, style));
}

} // namespace kivo
