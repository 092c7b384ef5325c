/*
 * Turns a window frame into per-display fractions and back again. save() finds the display with
 * most of the window's area and stores two fractions of its visible frame: the window's centre x,
 * and the content's top (frame top minus the margin). They are kept under the display's id in one
 * shared dictionary. origin() reads that entry back only if it is whole and in range, else uses
 * the centred default. It then builds a frame below the content's top and clamps it with
 * constrained(), so the content keeps edgeInset from every edge.
 */
#include "Kivo/Panel/LauncherPosition.h"

#include "Platform/Qt/QtGeometry.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

std::optional<double> number(const DefaultsValue& value) {
    if (const double* real = value.as<double>()) return *real;
    // A hand-edited or foreign plist may hold whole numbers as integers; they still read as numbers.
    if (const std::int64_t* integer = value.as<std::int64_t>()) return static_cast<double>(*integer);
    return std::nullopt;
}

// NaN and infinities fail isfinite, and an empty optional fails too, so a missing x or top key
// rejects the entry here.
bool isFraction(std::optional<double> value) { return value && std::isfinite(*value) && *value >= 0 && *value <= 1; }

struct Fractions {
    double x;
    double top;
};

// The entry counts only as a whole: a single value that is not a number spoils it, as does a
// missing key or a fraction outside 0...1 (a window dragged partly off screen).
std::optional<Fractions> storedFractions(const std::optional<std::string>& id, const UserDefaults& defaults) {
    // A display without an id has no stored entry.
    if (!id) return std::nullopt;
    const std::optional<DefaultsValue::Dictionary> all = defaults.dictionary(LauncherPosition::defaultsKey);
    if (!all) return std::nullopt;
    const auto found = all->find(*id);
    if (found == all->end()) return std::nullopt;
    const DefaultsValue::Dictionary* entry = found->second.as<DefaultsValue::Dictionary>();
    if (!entry) return std::nullopt;
    std::optional<double> x;
    std::optional<double> top;
    // Every value in the entry must read as a number, even under keys other than x and top; those
    // keys are otherwise ignored.
    for (const auto& [key, value] : *entry) {
        const std::optional<double> read = number(value);
        if (!read) return std::nullopt;
        if (key == "x") x = read;
        if (key == "top") top = read;
    }
    if (!isFraction(x) || !isFraction(top)) return std::nullopt;
    return Fractions{*x, *top};
}

} // namespace

QPointF LauncherPosition::origin(const Screen& screen, QSizeF windowSize, const UserDefaults& defaults) {
    const QRectF visible = toQRectF(screen.visibleFrame);
    double x = visible.center().x();
    // The default top is 78 % up the visible frame but at least 454 above its bottom. E.g. at y 0,
    // a 1000-high frame gives max(780, 454) = 780, and a 500-high one gives max(390, 454) = 454.
    double top = std::max(visible.y() + defaultTopFraction * visible.height(), visible.y() + minimumDefaultTop);
    if (const std::optional<Fractions> stored = storedFractions(screen.id, defaults)) {
        x = visible.x() + stored->x * visible.width();
        top = visible.y() + stored->top * visible.height();
    }
    // The top is the content's top, so the frame's top sits windowMargin above it and its y-up
    // origin is top + margin − height.
    const QRectF frame(x - windowSize.width() / 2, top + windowMargin - windowSize.height(), windowSize.width(),
                       windowSize.height());
    // Clamping also brings a default or stored place back when it would put the content off the
    // visible frame.
    return constrained(frame, visible).topLeft();
}

QRectF LauncherPosition::constrained(const QRectF& frame, const QRectF& visibleFrame) {
    // The frame may reach windowMargin past an edge, since that margin is transparent, while the
    // content keeps edgeInset inside. E.g. a visible x of 0 gives lowerX = 0 + 8 − 60 = −52.
    const double lowerX = visibleFrame.x() + edgeInset - windowMargin;
    // The max keeps upper at or above lower when the window is wider than the room; the clamp then
    // pins the frame to lowerX.
    const double upperX = std::max(lowerX, visibleFrame.x() + visibleFrame.width() - edgeInset + windowMargin - frame.width());
    const double lowerY = visibleFrame.y() + edgeInset - windowMargin;
    const double upperY =
        std::max(lowerY, visibleFrame.y() + visibleFrame.height() - edgeInset + windowMargin - frame.height());
    return {std::min(std::max(frame.x(), lowerX), upperX), std::min(std::max(frame.y(), lowerY), upperY), frame.width(),
            frame.height()};
}

void LauncherPosition::save(const QRectF& windowFrame, const Screens& screens, UserDefaults& defaults) {
    const std::optional<Screen> screen = screenWithMostArea(screens.screens(), toRect(windowFrame));
    // With no display, or one without an id, there is nowhere to store the place.
    if (!screen || !screen->id) return;
    const QRectF visible = toQRectF(screen->visibleFrame);
    // The negated comparisons reject a zero, negative or NaN size, any of which would make the
    // divisions below meaningless.
    if (!(visible.width() > 0) || !(visible.height() > 0)) return;
    // The whole dictionary is read, one display's entry is replaced and the result is written
    // back, so other displays' places are kept.
    DefaultsValue::Dictionary all = defaults.dictionary(defaultsKey).value_or(DefaultsValue::Dictionary{});
    all.insert_or_assign(*screen->id,
                         DefaultsValue::Dictionary{
                             {"x", (windowFrame.center().x() - visible.x()) / visible.width()},
                             {"top", (windowFrame.y() + windowFrame.height() - windowMargin - visible.y()) /
                                         visible.height()},
                         });
    defaults.set(defaultsKey, std::move(all));
}

} // namespace kivo
