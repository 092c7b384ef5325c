#pragma once
// The hairline between the panel's header and its content: a faint track that carries a bright
// segment sweeping left to right while the assistant works, or a still line when motion is
// reduced. The segment's place is computed from the animation time alone.
#include <QColor>
#include <QObject>

namespace kivo {

class OvixProgressLine {
    Q_GADGET
    Q_PROPERTY(bool isActive MEMBER isActive CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    enum class Segment { none, still, sweeping };
    Q_ENUM(Segment)

    struct Band {
        double x;
        double width;

        friend bool operator==(const Band&, const Band&) = default;
    };

    OvixProgressLine() = default;
    OvixProgressLine(bool isActive, QColor color) : isActive(isActive), color(std::move(color)) {}

    Segment segment(bool reduceMotion) const;
    // The still line: `color` at 60 %.
    QColor stillColor() const;

    // 0...1 through one sweep at animation time `t`.
    static double phase(double t);
    // The moving segment over a line of `width`, from just off the left edge to the right edge.
    static Band band(double phase, double width);
    // How long the segment takes to fade in or out when `isActive` changes (ease-out).
    static double transitionDuration(bool reduceMotion);

    static constexpr double height = 1.5;
    static constexpr double sweepDuration = 0.9;
    static constexpr double segmentWidthFraction = 0.35;
    static constexpr double stillOpacity = 0.6;
    static QColor trackColor();

    bool isActive = false;
    QColor color;
};

} // namespace kivo
