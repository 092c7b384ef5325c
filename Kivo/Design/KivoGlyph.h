#pragma once
// The app's own glyph, marking the Mac scope. The glyph image is a template: only its alpha
// counts, and it is filled with whatever colour or gradient its container draws with. It has
// no size of its own and keeps its aspect ratio, centred in the frame it is given.
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

namespace kivo {

class KivoGlyph {
public:
    KivoGlyph() = delete;

    // The largest rectangle of the image's aspect ratio inside the frame, centred.
    static QRectF fittedRect(QSizeF imageSize, const QRectF& frame);
    // The template's shape filled with `style`; an object-bounding gradient spans the drawn glyph.
    static QImage tinted(const QImage& glyph, QSize size, const QBrush& style);
    static void paint(QPainter& painter, const QRectF& frame, const QImage& glyph, const QBrush& style);
};

} // namespace kivo
