#pragma once
// The footer's status line: an icon and one line of text in one colour. While the caller says
// work is in progress (and motion is not reduced) the icon breathes with a soft glow and a
// sheen sweeps across the letters; otherwise it is still. Each moment is computed from the
// animation time alone, so the label keeps no animation state.
#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

namespace kivo {

class FooterStatusLabel {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool isAnimating MEMBER isAnimating CONSTANT)

public:
    // How the label looks at one moment.
    struct Moment {
        double pulse;                // icon opacity
        double scale;                // icon scale about its centre
        std::optional<double> sheen; // 0...1 across the text; none when still

        friend bool operator==(const Moment&, const Moment&) = default;
    };

    // Where the sheen band lies over text of `textWidth`, relative to the text's leading edge.
    struct Band {
        double x;
        double width;

        friend bool operator==(const Band&, const Band&) = default;
    };

    FooterStatusLabel() = default;
    FooterStatusLabel(QString text, QString symbol, QColor color, bool isAnimating)
        : text(std::move(text)), symbol(std::move(symbol)), color(std::move(color)), isAnimating(isAnimating) {}

    // Whether a per-frame clock should drive the label at all.
    bool animates(bool reduceMotion) const { return isAnimating && !reduceMotion; }
    // The moment at animation time `t` (see AnimationTime.h); still unless it animates.
    Moment moment(bool reduceMotion, double t) const;
    // The icon's glow: `color` at 0.35 while the sheen runs, clear otherwise.
    QColor glow(const Moment& moment) const;

    static Moment still();
    static Moment animated(double t);
    static Band sheenBand(double sheen, double textWidth);

    static constexpr double spacing = 6;
    static constexpr double iconFrame = 14;
    static constexpr double symbolSize = 13;
    static constexpr double glowRadius = 4;
    static constexpr double glowOpacity = 0.35;
    static constexpr double pulsePeriod = 1.6;
    static constexpr double sheenPeriod = 2;
    static constexpr double sheenOpacity = 0.65;
    static constexpr double sheenWidthFraction = 0.4;

    // The cap height of the footer font, measured once; needs the GUI application.
    static double capHeight();

    QString text;
    QString symbol;
    QColor color;
    bool isAnimating = false;
};

} // namespace kivo
