#pragma once
// The rounded, translucent surface the launcher and the clipboard history are drawn on: content
// clipped to a rounded rectangle over the regular backdrop material, with a 1-point rim that is
// light along the top edge and fades towards the bottom.
#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

namespace kivo {

class PanelSurface {
    Q_GADGET
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius CONSTANT)
    Q_PROPERTY(kivo::PanelSurface::Material material READ material CONSTANT)
    Q_PROPERTY(QColor borderTop READ borderTop CONSTANT)
    Q_PROPERTY(QColor borderBottom READ borderBottom CONSTANT)
    Q_PROPERTY(double borderWidth READ rimWidth CONSTANT)

public:
    // The backdrop behind the content; it follows the desktop's appearance on its own.
    enum class Material { regular };
    Q_ENUM(Material)

    PanelSurface() = default;
    explicit PanelSurface(double cornerRadius) : cornerRadius(cornerRadius) {}

    Material material() const { return Material::regular; }
    // The clip and backdrop shape. The radius never exceeds half the shorter side.
    QPainterPath shape(const QRectF& bounds) const;
    // The shape in whole pixels, for cutting a window to it where nothing blends its corners.
    QRegion outline(const QRectF& bounds) const;
    // The rim's centre line: the rim is stroked along the inside of the shape's edge.
    QPainterPath borderPath(const QRectF& bounds) const;
    // Top to bottom over the bounds.
    QLinearGradient borderGradient(const QRectF& bounds) const;

    static QColor borderTop();
    static QColor borderBottom();
    static constexpr double borderWidth = 1;
    // For QML, which reads no static member.
    double rimWidth() const { return borderWidth; }
    // The radius the launcher and the clipboard history give their surface.
    static constexpr double panelCornerRadius = 26;

    friend bool operator==(const PanelSurface&, const PanelSurface&) = default;

    double cornerRadius = panelCornerRadius;
};

} // namespace kivo
