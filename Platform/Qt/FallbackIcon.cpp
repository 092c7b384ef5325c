/*
 * Draws four stock glyphs with QPainter inside a QIconEngine, so each icon is painted at whatever
 * size is asked. make wraps a FallbackIconEngine for one Shape. Its paint fits a centred square
 * into the requested rectangle and hands it to one function per shape, each of which places every
 * coordinate as a fraction of the square's side. name gives the shape's name, which the engine
 * also reports as iconName.
 */
#include "Platform/Qt/FallbackIcon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <numbers>

namespace kivo {

namespace {

using Shape = FallbackIcon::Shape;

QLinearGradient vertical(const QRectF& box, QColor top, QColor bottom) {
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// A rounded square tile, as app icons are drawn, with a light run-arrow on it.
void paintApplication(QPainter& painter, const QRectF& box) {
    painter.setBrush(vertical(box, QColor(91, 156, 250), QColor(39, 91, 239)));
    painter.drawRoundedRect(box, box.width() * 0.22, box.height() * 0.22);
    QPainterPath arrow;
    const QPointF c = box.center();
    const double s = box.width();
    // The triangle points right. With s = 100 its back corners sit 16 left of centre and 22 above
    // and below, and its tip sits 24 right of centre.
    arrow.moveTo(c + QPointF(-0.16 * s, -0.22 * s));
    arrow.lineTo(c + QPointF(0.24 * s, 0));
    arrow.lineTo(c + QPointF(-0.16 * s, 0.22 * s));
    arrow.closeSubpath();
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawPath(arrow);
}

// A grey tile with a cog: a toothed ring around a hole.
void paintSettings(QPainter& painter, const QRectF& box) {
    painter.setBrush(vertical(box, QColor(150, 160, 168), QColor(96, 106, 114)));
    painter.drawRoundedRect(box, box.width() * 0.22, box.height() * 0.22);
    const QPointF c = box.center();
    const double s = box.width();
    QPainterPath cog;
    // The disc of radius 0.24 s is merged with eight teeth. Each tooth spans from 0.34 s to 0.2 s
    // above the centre, so it overlaps the disc by 0.04 s and sticks out 0.1 s past it.
    cog.addEllipse(c, 0.24 * s, 0.24 * s);
    constexpr int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        const double angle = 2 * std::numbers::pi * i / teeth;
        QPainterPath tooth;
        tooth.addRect(QRectF(-0.06 * s, -0.34 * s, 0.12 * s, 0.14 * s));
        QTransform turn;
        // The tooth is rotated about the origin first and then moved to the centre, since
        // QTransform applies the last added operation first. The eight teeth therefore land 45
        // degrees apart around the cog.
        turn.translate(c.x(), c.y());
        turn.rotateRadians(angle);
        cog = cog.united(turn.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(c, 0.1 * s, 0.1 * s);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawPath(cog.subtracted(hole));
}

// The tab is drawn first so the body covers its lower half. The tab starts 0.1 s above the body
// and is 0.2 s tall, so only 0.1 s of it shows.
void paintFolder(QPainter& painter, const QRectF& box) {
    const double s = box.width();
    const QRectF body(box.left() + 0.06 * s, box.top() + 0.26 * s, 0.88 * s, 0.62 * s);
    const QRectF tab(body.left(), body.top() - 0.1 * s, 0.36 * s, 0.2 * s);
    painter.setBrush(QColor(62, 126, 214));
    painter.drawRoundedRect(tab, 0.05 * s, 0.05 * s);
    painter.setBrush(vertical(body, QColor(120, 180, 245), QColor(72, 140, 226)));
    painter.drawRoundedRect(body, 0.07 * s, 0.07 * s);
}

// A page with a folded corner and a few lines of text.
void paintDocument(QPainter& painter, const QRectF& box) {
    const double s = box.width();
    const QRectF page(box.left() + 0.18 * s, box.top() + 0.06 * s, 0.64 * s, 0.88 * s);
    const double fold = 0.2 * s;
    QPainterPath sheet;
    sheet.moveTo(page.topLeft());
    sheet.lineTo(page.right() - fold, page.top());
    sheet.lineTo(page.right(), page.top() + fold);
    sheet.lineTo(page.bottomRight());
    sheet.lineTo(page.bottomLeft());
    sheet.closeSubpath();
    // The pen width never drops below one pixel. At a 16-pixel side, 0.02 s alone would be only
    // 0.32.
    painter.setPen(QPen(QColor(160, 170, 178), std::max(1.0, 0.02 * s)));
    painter.setBrush(QColor(250, 251, 252));
    painter.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    painter.setBrush(QColor(214, 220, 226));
    painter.drawPath(corner);
    painter.setPen(QPen(QColor(170, 180, 188), std::max(1.0, 0.035 * s), Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 4; ++line) {
        const double y = page.top() + 0.36 * s + line * 0.12 * s;
        // The last of the four lines stops at the page's centre, like the end of a paragraph.
        const double right = line == 3 ? page.center().x() : page.right() - 0.1 * s;
        painter.drawLine(QPointF(page.left() + 0.1 * s, y), QPointF(right, y));
    }
}

class FallbackIconEngine final : public QIconEngine {
public:
    explicit FallbackIconEngine(Shape shape) : shape_(shape) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Square and centred, whatever the rectangle, like any icon in a fixed frame.
        const double side = std::min(rect.width(), rect.height());
        // Trace for a 32 by 20 rect at the origin: QRect's integer centre is (15, 9) and side is
        // 20, so the box is 20 square with its top-left at (5.5, -0.5).
        const QRectF box(rect.center().x() - side / 2 + 0.5, rect.center().y() - side / 2 + 0.5, side, side);
        // save and restore keep the hint, pen, brush and opacity set here from carrying over into
        // the caller's painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // A disabled icon is the same glyph drawn at 45% opacity.
        if (mode == QIcon::Disabled) painter->setOpacity(0.45);
        switch (shape_) {
        case Shape::application: paintApplication(*painter, box); break;
        case Shape::settings: paintSettings(*painter, box); break;
        case Shape::folder: paintFolder(*painter, box); break;
        case Shape::document: paintDocument(*painter, box); break;
        }
        painter->restore();
    }
    QIconEngine* clone() const override { return new FallbackIconEngine(shape_); }
    QString iconName() override { return FallbackIcon::name(shape_); }
    // The engine is never null, so QIcon treats the icon as present for every size and mode.
    bool isNull() override { return false; }

private:
    Shape shape_;
};

} // namespace

QIcon FallbackIcon::make(Shape shape) { return QIcon(new FallbackIconEngine(shape)); }

QString FallbackIcon::name(Shape shape) {
    switch (shape) {
    case Shape::application: return QStringLiteral("kivo-fallback-application");
    case Shape::settings: return QStringLiteral("kivo-fallback-settings");
    case Shape::folder: return QStringLiteral("kivo-fallback-folder");
    case Shape::document: return QStringLiteral("kivo-fallback-document");
    }
    return {};
}

} // namespace kivo
