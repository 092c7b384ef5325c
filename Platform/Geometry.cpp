#include "Platform/Geometry.h"

#include <algorithm>

namespace kivo {
namespace {

struct Span {
    double low;
    double high;
};

// A negative extent grows from the origin the other way.
Span span(double origin, double extent) { return extent < 0 ? Span{origin + extent, origin} : Span{origin, origin + extent}; }

double overlap(Span a, Span b) { return std::max(0.0, std::min(a.high, b.high) - std::max(a.low, b.low)); }

} // namespace

bool Rect::contains(Point point) const {
    const Span across = span(x, width);
    const Span down = span(y, height);
    if (across.low == across.high || down.low == down.high) return false;
    return point.x >= across.low && point.x <= across.high && point.y >= down.low && point.y <= down.high;
}

double Rect::overlapArea(const Rect& other) const {
    return overlap(span(x, width), span(other.x, other.width)) * overlap(span(y, height), span(other.y, other.height));
}

} // namespace kivo
