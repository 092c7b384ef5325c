#pragma once
// The displays Qt knows of. A display is identified by its output's EDID serial, or by the
// output's name when the monitor reports no serial; Qt's top-down coordinates are flipped
// into the y-up desktop coordinates of Screens.
#include "Platform/Screens.h"

#include <QPointF>
#include <QRectF>
#include <QString>

namespace kivo {

class QtScreens final : public Screens {
public:
    std::vector<Screen> screens() const override;

    // Between Qt's global coordinates and y-up desktop coordinates; the flip is its own
    // inverse, so the same call converts both ways.
    QRectF flipped(const QRectF& rect) const;
    QPointF flipped(QPointF point) const;

    static std::optional<QString> identifier(const QString& serialNumber, const QString& name);
    static QRectF flipped(const QRectF& rect, const QRectF& primaryGeometry);
    static QPointF flipped(QPointF point, const QRectF& primaryGeometry);
};

} // namespace kivo
