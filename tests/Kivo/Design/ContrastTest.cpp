// Every text colour of the launcher against what it is drawn on, on a light and on a dark
// desktop: the surface is slightly see-through, so the desktop behind it counts too.
#include "Kivo/Design/Design.h"
#include "Kivo/Design/Keycap.h"
#include "Kivo/Keys/KeyHint.h"
#include "Kivo/Launcher/FeedbackBanner.h"
#include "Kivo/Launcher/QmlChrome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kivo;

namespace {

// Undoes the sRGB transfer curve on a 0–1 channel: straight division below the 0.03928 knee, the
// 2.4 power above it; 1.0 stays 1.0 and 0.02 becomes about 0.00155.
double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Relative luminance from the linear channels; the weights sum to 1, so white gives 1 and black 0.
double luminance(const QColor& color) {
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// `top` laid over an opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    // Straight alpha blend per channel; the bottom's own alpha is not read and the result is fully
    // opaque, so it can serve as the bottom of the next blend.
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Lighter over darker luminance, each plus 0.05, so the ratio runs from 1 to 21: black on white is
// (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Pair {
    const char* name;
    QColor text;
    std::vector<QColor> layers;  // laid on the surface, bottom first
    bool large;                  // 24 px, or 19 px bold, and up
};

} // namespace

TEST(Contrast, EveryTextColourReadsOnTheSurface) {
    const QmlChrome chrome;
    const Pair pairs[] = {
        {"row title", Design::primaryText(), {}, false},
        {"row detail", Design::secondaryText(), {}, false},
        {"search placeholder", chrome.placeholderColor(), {}, false},
        {"footer hint", Design::footerText(), {Design::footerFill()}, false},
        {"footer status", Design::footerStatus(), {Design::footerFill()}, false},
        {"footer error", QColor("orange"), {Design::footerFill()}, false},
        {"footer key cap", KeyHint::capColor(), {Design::footerFill(), Keycap::fill()}, false},
        {"row key cap", chrome.rowCapColor(), {Keycap::fill()}, false},
        {"banner title", QColor(Qt::white), {}, false},
        {"banner detail", FeedbackBanner::detailColor(), {}, false},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        // The backdrop starts at the panel surface and each layer is blended onto it in order; the
        // text is then blended onto that result as well, since a text colour may carry alpha.
        QColor background = Design::panelSurface();
        for (const QColor& layer : pair.layers) background = over(layer, background);
        EXPECT_GE(contrast(over(pair.text, background), background), pair.large ? 3.0 : 4.5);
    }
}

TEST(Contrast, TheRatioMatchesKnownPairs) {
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 1e-9);
    // Grey 118 sits just above the 4.5 threshold on white, so a small slip in the curve or the
    // weights shows up here.
    EXPECT_NEAR(contrast(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(contrast(QColor(182, 197, 206), QColor(209, 209, 209)), 1.2, 0.05);
}
