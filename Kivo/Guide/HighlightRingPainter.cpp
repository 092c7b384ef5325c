/*
 * Renders the highlight ring into a transparent image. `ringRect` insets the window by the glow
 * margin. `paint` strokes a rounded rectangle with a gradient inside that margin, then `withGlow`
 * twice lays the result over a blurred, tinted copy of its own alpha: first a tight highlight
 * glow, then a wider colour glow. `strokeBand` gives the same stroke as a path, for windows that
 * cannot blend. The blur works in pixels, so the glow radii are multiplied by the scale.
 */
#include "Kivo/Guide/HighlightRingPainter.h"

#include "Kivo/Design/Design.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

namespace {

// For example, size 100×40 with a margin of 12 gives the rectangle (12, 12) sized 76×16.
QRectF ringRect(QSizeF size, double glowMargin) {
    return QRectF(QPointF(0, 0), size).adjusted(glowMargin, glowMargin, -glowMargin, -glowMargin);
}

// A Gaussian blur of the alpha channel; a shadow's radius is about two standard deviations.
std::vector<float> blurredAlpha(const QImage& image, double radius) {
    const int width = image.width(), height = image.height();
    // One float per pixel, row-major, at index y * width + x, with values from 0 to 1.
    std::vector<float> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) alpha[static_cast<std::size_t>(y * width + x)] = qAlpha(line[x]) / 255.0f;
    }
    // Sigma is half the radius, with a floor of 0.5 so a tiny radius still gets a usable kernel.
    // Reach is three sigmas: a radius of 6 gives sigma 3, reach 9 and a kernel of 19 taps.
    const double sigma = std::max(radius / 2, 0.5);
    const int reach = static_cast<int>(std::ceil(sigma * 3));
    std::vector<float> kernel(static_cast<std::size_t>(2 * reach + 1));
    float sum = 0;
    for (int at = -reach; at <= reach; ++at)
        sum += kernel[static_cast<std::size_t>(at + reach)] = static_cast<float>(std::exp(-at * at / (2 * sigma * sigma)));
    for (float& weight : kernel) weight /= sum;

    std::vector<float> pass(alpha.size());
    // The Gaussian is separable, so two one-dimensional passes give the two-dimensional blur at
    // far lower cost.
    auto blur = [&](const std::vector<float>& from, std::vector<float>& to, bool horizontal) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float total = 0;
                for (int at = -reach; at <= reach; ++at) {
                    const int sx = horizontal ? x + at : x, sy = horizontal ? y : y + at;
                    // Taps that fall off the image are skipped and the weights are not
                    // renormalised, so the blurred alpha fades toward the image edges.
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
                    total += kernel[static_cast<std::size_t>(at + reach)] * from[static_cast<std::size_t>(sy * width + sx)];
                }
                to[static_cast<std::size_t>(y * width + x)] = total;
            }
    };
    // The horizontal pass writes into `pass`, and the vertical pass writes back into `alpha`,
    // reusing its buffer.
    blur(alpha, pass, true);
    blur(pass, alpha, false);
    return alpha;
}

// `image` with a glow of `color` behind it.
QImage withGlow(const QImage& image, const QColor& color, double opacity, double radius) {
    const auto alpha = blurredAlpha(image, radius);
    QImage glow(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < glow.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(glow.scanLine(y));
        for (int x = 0; x < glow.width(); ++x) {
            // The glow is stored premultiplied, so each colour component is scaled by a. For
            // example, blurred alpha 0.5 with opacity 0.6 gives a = 0.3, and red 255 becomes 77.
            const double a = std::clamp(alpha[static_cast<std::size_t>(y * glow.width() + x)] * opacity, 0.0, 1.0);
            line[x] = qRgba(static_cast<int>(color.red() * a + 0.5), static_cast<int>(color.green() * a + 0.5),
                            static_cast<int>(color.blue() * a + 0.5), static_cast<int>(255 * a + 0.5));
        }
    }
    QPainter painter(&glow);
    // The original is drawn over the glow in the painter's default source-over mode, so the stroke
    // stays on top of its halo.
    painter.drawImage(0, 0, image);
    return glow;
}

} // namespace

QPainterPath HighlightRingPainter::strokeBand(QSizeF size, double glowMargin) {
    const QRectF outer = ringRect(size, glowMargin);
    QPainterPath band;
    // The outer rounded rectangle minus an inner one inset by `lineWidth`. The inner corner radius
    // shrinks by the same amount (10 − 2.5 = 7.5) so the corners stay concentric.
    band.addRoundedRect(outer, cornerRadius, cornerRadius);
    QPainterPath inner;
    inner.addRoundedRect(outer.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth), cornerRadius - lineWidth,
                         cornerRadius - lineWidth);
    return band.subtracted(inner);
}

QImage HighlightRingPainter::paint(QSizeF size, double glowMargin, double scale, bool glows) {
    // Sizes round up, with a floor of one pixel per side. For example, 230×60 points at scale 2
    // gives 460×120 pixels.
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width() * scale))),
                       std::max(1, static_cast<int>(std::ceil(size.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF ring = ringRect(size, glowMargin);
    // A margin that swallows the whole window leaves nothing to stroke, so a fully transparent
    // image is returned.
    if (ring.width() <= 0 || ring.height() <= 0) return image;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // After scaling, all drawing is in points, while the image stays in pixels.
        painter.scale(scale, scale);
        // The stroke lies wholly inside the rectangle: the path runs half a line width in.
        const double half = lineWidth / 2;
        const QRectF path = ring.adjusted(half, half, -half, -half);
        const Design::Gradient& tokens = Design::macGradient();
        QLinearGradient gradient(ring.topLeft(), ring.bottomRight());
        gradient.setColorAt(0, tokens.startColor);
        gradient.setColorAt(1, tokens.endColor);
        QPen pen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The corner radius is reduced by half a line width as well, so the stroke's outer edge
        // has the full `cornerRadius` of 10.
        painter.drawRoundedRect(path, cornerRadius - half, cornerRadius - half);
    }
    if (!glows) return image;
    // The inner glow goes first. The outer glow then blurs the image that already has the inner
    // glow. At scale 2 the radii are 6 and 12 pixels.
    image = withGlow(image, Design::macHighlight(), innerGlowOpacity, innerGlowRadius * scale);
    return withGlow(image, Design::macColor(), outerGlowOpacity, outerGlowRadius * scale);
}

} // namespace kivo
