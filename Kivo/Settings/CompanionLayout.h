#pragma once
// The settings window's content, a fixed size, and its layout down to the page area. The desktop
// draws the title bar above the content, so the content needs no room for one.
#include "Kivo/Settings/CompanionPicker.h"

#include <QObject>

namespace kivo {

class CompanionLayout {
    Q_GADGET
    Q_PROPERTY(double topInset MEMBER topInset CONSTANT)
    Q_PROPERTY(double switcherBottomPadding MEMBER switcherBottomPadding CONSTANT)
    Q_PROPERTY(double switcherHeight MEMBER switcherHeight CONSTANT)
    Q_PROPERTY(double switcherPadding MEMBER switcherPadding CONSTANT)
    Q_PROPERTY(double pageHorizontalPadding MEMBER pageHorizontalPadding CONSTANT)
    Q_PROPERTY(double pageVerticalPadding MEMBER pageVerticalPadding CONSTANT)
    Q_PROPERTY(double fadeHeight MEMBER fadeHeight CONSTANT)

public:
    static constexpr double contentWidth = 760;
    static constexpr double contentHeight = 520;
    static constexpr double titleBarInset = 16;
    static constexpr double switcherGap = 12;
    static constexpr double pagePaddingX = 32;
    static constexpr double pagePaddingY = 30;
    static constexpr double fadeLength = 18;
    // The About page centres in the visible page area, less this.
    static constexpr double aboutHeightReserve = 60;

    // Where the divider under the switcher lies, from the top of the content.
    static double dividerY() {
        return titleBarInset + CompanionPicker::trackHeight(CompanionPicker::switcherHeight) + switcherGap;
    }

    double topInset = titleBarInset;
    double switcherBottomPadding = switcherGap;
    double switcherHeight = CompanionPicker::switcherHeight;
    double switcherPadding = CompanionPicker::switcherPadding;
    double pageHorizontalPadding = pagePaddingX;
    double pageVerticalPadding = pagePaddingY;
    double fadeHeight = fadeLength;
};

} // namespace kivo
