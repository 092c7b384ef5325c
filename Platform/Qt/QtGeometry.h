#pragma once
// Between the platform's toolkit-free geometry and Qt's, at the edge where the app meets it.
#include "Platform/Geometry.h"

#include <QPointF>
#include <QRectF>

namespace kivo {

inline QRectF toQRectF(const Rect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }
inline Rect toRect(const QRectF& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
inline QPointF toQPointF(Point point) { return {point.x, point.y}; }
inline Point toPoint(QPointF point) { return {point.x(), point.y()}; }

} // namespace kivo
