/*
 * mouseDownPoint carries a press from mouseDown until mouseDragged turns it into a drag or mouseUp
 * ends it, and clearing it either way makes each press end in at most one drag or one click.
 * preview sizes a plate from the name's measured width, then draws the icon and the name,
 * shortened in the middle when needed.
 */
#include "Kivo/Launcher/FileDragSource.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

constexpr double nameFontSize = 13;
// The icon and the margins around the name; the name's own box leaves 2 pt of them spare.
constexpr double chromeWidth = 52;
constexpr double nameLeft = 42;
constexpr double nameBoxMargins = 50;
// Drawn at twice the size so the image stays sharp on high-density displays.
constexpr qreal pixelRatio = 2;

QFont nameFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(static_cast<int>(nameFontSize));
    return font;
}

} // namespace

bool FileDragSource::mouseDragged(QPointF windowPoint) {
    // With no file, a move never turns the press into a drag.
    if (!mouseDownPoint || !url) return false;
    const QPointF moved = windowPoint - *mouseDownPoint;
    // Closer than this the gesture may still become a click.
    if (std::hypot(moved.x(), moved.y()) < dragThreshold) return false;
    // Cleared so the release after the drag returns false without onClick.
    mouseDownPoint.reset();
    return true;
}

bool FileDragSource::mouseUp(bool insideRow) {
    // A release with no press left, as after a drag, neither clicks nor counts.
    if (!mouseDownPoint) return false;
    mouseDownPoint.reset();
    if (!insideRow) return false;
    onClick();
    return true;
}

double FileDragSource::previewWidth(const QString& name) {
    const double width = QFontMetricsF(nameFont()).horizontalAdvance(name) + chromeWidth;
    // A 20 pt name gives 72, raised to 100; a 400 pt name gives 452, capped at 300.
    return std::clamp(std::ceil(width), minimumPreviewWidth, maximumPreviewWidth);
}

QString FileDragSource::previewName(const QString& name) {
    // The box is width minus 50, so an unclamped name has 2 pt spare and only a name capped at 300
    // wide gets shortened.
    return QFontMetricsF(nameFont()).elidedText(name, Qt::ElideMiddle, previewWidth(name) - nameBoxMargins);
}

QImage FileDragSource::preview(const Url& url, const QIcon& icon) {
    const QString name = QString::fromStdString(url.lastPathComponent());
    const double width = previewWidth(name);
    // Pixel size is doubled: a 100 pt preview is 200 by 80 pixels.
    QImage image(QSize(static_cast<int>(width * pixelRatio), static_cast<int>(previewHeight * pixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);

    const QPalette palette = QGuiApplication::palette();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette.color(QPalette::Window);
    // The window colour at 95% opacity, on 8 pt rounded corners.
    plate.setAlphaF(0.95f);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, previewHeight), 8, 8);
    painter.fillPath(outline, plate);
    icon.paint(&painter, QRect(4, 4, 32, 32));

    painter.setFont(nameFont());
    painter.setPen(palette.color(QPalette::WindowText));
    // The same box width previewName elides to, 18 pt high from y 11, text centred vertically.
    painter.drawText(QRectF(nameLeft, 11, width - nameBoxMargins, 18), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     previewName(name));
    return image;
}

} // namespace kivo
