#pragma once
// The settings window's shared colours and measures: the accent every control is tinted with,
// the card behind a page's rows and the hairline between rows. The window is always dark.
#include <QColor>

namespace kivo {

struct CompanionStyle {
    static QColor accent() { return QColor(98, 170, 218); }
    static QColor withAlpha(QColor color, double alpha) {
        color.setAlphaF(static_cast<float>(alpha));
        return color;
    }

    // The group box: a card exactly the size of its rows, its edge drawn inside it.
    static constexpr double groupCornerRadius = 14;
    static constexpr double groupBorderWidth = 1;
    static QColor groupFill() { return QColor(7, 23, 34, qRound(0.13 * 255)); }
    static QColor groupBorder() { return withAlpha(Qt::white, 0.085); }

    // Between neighbouring rows of a page.
    static constexpr double separatorHeight = 1;
    static QColor separator() { return withAlpha(Qt::white, 0.06); }
    // Text that says why something the user chose was not taken.
    static QColor errorText() { return QColor(0xff, 0x69, 0x61); }
    static constexpr double pageFontSize = 12;

    // The dark window behind the pages, and the accent glow from its top edge.
    static QColor windowBackground() { return QColor(24, 29, 35); }
    static constexpr double glowHeight = 300;
    static constexpr double glowEndRadius = 0.75;
    static QColor glowCentre() { return withAlpha(accent(), 0.6); }
    static QColor glowMiddle() { return withAlpha(accent(), 0.22); }
    static QColor divider() { return withAlpha(Qt::white, 0.1); }
};

} // namespace kivo
