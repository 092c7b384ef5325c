/*
 * Defines each shared constant as a function-local static, so it is built on the first call,
 * thread-safely under C++11, and every later call returns a reference to that same object. Derived
 * values read others: secondaryText is built from primaryText, and macGradient from the two mac
 * colours, which are built by their own first call if not yet.
 */
#include "Kivo/Design/Design.h"

namespace kivo {

QLinearGradient Design::Gradient::brush() const {
    // Object-bounding mode makes start and end fractions of whatever rectangle the brush fills, so
    // (0, 0) to (1, 1) runs corner to corner.
    QLinearGradient gradient(start, end);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, startColor);
    gradient.setColorAt(1, endColor);
    return gradient;
}

const QColor& Design::panelSurface() {
    // Opaque: no compositor on X11 blurs what lies behind, and unblurred text behind the panel's
    // own would only muddle it.
    static const QColor color = QColor::fromRgbF(30 / 255.f, 33 / 255.f, 38 / 255.f, 1);
    return color;
}

const QColor& Design::primaryText() {
    static const QColor color(238, 241, 244);
    return color;
}

const QColor& Design::secondaryText() {
    static const QColor color = [] {
        // Primary text at 60% opacity, so its RGB always matches primaryText.
        QColor result = primaryText();
        result.setAlphaF(0.6f);
        return result;
    }();
    return color;
}

const QColor& Design::footerFill() {
    static const QColor color = QColor::fromRgbF(0, 0, 0, 0.07f);
    return color;
}

const QFont& Design::footerFont() {
    static const QFont font = [] {
        QFont result;
        // Panel geometry is in device-independent pixels, so the size is too.
        result.setPixelSize(static_cast<int>(footerFontSize));
        result.setWeight(QFont::Normal);
        return result;
    }();
    return font;
}

const QColor& Design::footerText() {
    static const QColor color(182, 197, 206);
    return color;
}

const QColor& Design::footerStatus() {
    static const QColor color(168, 186, 195);
    return color;
}

const Spring& Design::selection() {
    static const Spring spring{0.16, 0.85, 0};
    return spring;
}

const Spring& Design::scope() {
    static const Spring spring{0.28, 0.73, 0};
    return spring;
}

const QColor& Design::macColor() {
    static const QColor color(39, 91, 239);
    return color;
}

const QColor& Design::macHighlight() {
    static const QColor color(91, 220, 250);
    return color;
}

const Design::Gradient& Design::macGradient() {
    // macHighlight starts at the top-left (0, 0) and macColor ends at the bottom-right (1, 1).
    static const Gradient gradient{macHighlight(), macColor(), QPointF(0, 0), QPointF(1, 1)};
    return gradient;
}

} // namespace kivo
