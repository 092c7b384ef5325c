/*
 * Qt window behind `RingWindow`. `setFrame` turns the y-up frame into Qt's y-down coordinates
 * against the primary screen, sets the geometry, and then either masks the window to the stroke
 * band (no compositor) or clears any mask. `paintEvent` clears the window and draws the painter's
 * image at the device pixel ratio. `laidOutBlended_` lets a repeated, unchanged frame skip the
 * layout work.
 */
#include "Kivo/Guide/QtRingWindow.h"

#include "Kivo/Guide/HighlightRing.h"
#include "Kivo/Guide/HighlightRingPainter.h"
#include "Platform/Qt/QtGeometry.h"
#include "Platform/Qt/QtScreens.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

namespace kivo {

QtRingWindow::QtRingWindow(std::function<bool()> compositing) : compositing_(std::move(compositing)) {
    // Bypassing the window manager keeps it from framing, placing or focusing the ring.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
    QSurfaceFormat format = this->format();
    // An alpha channel lets the transparent area around the ring show the windows beneath it.
    format.setAlphaBufferSize(8);
    setFormat(format);
    // The window stays empty until the first `setFrame` gives it a place.
    setGeometry(QRect());
}

// With no callback, windows are taken as blended.
bool QtRingWindow::blended() const { return !compositing_ || compositing_(); }

void QtRingWindow::setFrame(const Rect& frame) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRectF qtFrame = primary ? QtScreens::flipped(toQRectF(frame), QRectF(primary->geometry())) : toQRectF(frame);
    // `toAlignedRect` rounds outward, so the integer geometry covers the whole fractional frame.
    const QRect rounded = qtFrame.toAlignedRect();
    const bool blend = blended();
    // `laidOutBlended_` starts empty, so the first call always lays out. Later calls return here
    // while both the geometry and the blend mode are unchanged.
    if (rounded == geometry() && laidOutBlended_ == blend) return;
    laidOutBlended_ = blend;
    if (rounded != geometry()) setGeometry(rounded);
    if (!blend) {
        // The band is the outer outline less the inner one.
        QRegion band;
        for (const QPolygonF& outline :
             HighlightRingPainter::strokeBand(rounded.size(), HighlightRing::glowMargin).toFillPolygons())
            band ^= QRegion(outline.toPolygon());
        setMask(band);
    } else if (!mask().isEmpty()) {
        setMask(QRegion());
    }
    update();
}

void QtRingWindow::orderFront() {
    if (!isVisible()) show();
    raise();
}

void QtRingWindow::orderOut() { hide(); }

void QtRingWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode overwrites the previous frame with transparency instead of blending into it. The
    // mode then goes back to source-over for the ring.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The image is in device pixels and is drawn into a rectangle in points, so each image pixel
    // lands on one device pixel.
    const QImage ring = HighlightRingPainter::paint(size(), HighlightRing::glowMargin, devicePixelRatio(), blended());
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), ring);
}

} // namespace kivo
