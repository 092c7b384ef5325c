#pragma once
// The settings window's segmented control: text segments in a dark capsule track and one lit
// capsule behind the chosen segment, which slides to a newly chosen one on a short curve. The
// chosen value lives with the caller; a value that is not among the options lights nothing.
#include "Kivo/Settings/CompanionStyle.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kivo {

struct CompanionPicker {
    static constexpr double fontSize = 12;
    static constexpr double segmentSpacing = 2;
    static constexpr double trackPadding = 3;
    static constexpr double borderWidth = 1;
    static constexpr double litShadowRadius = 2;
    static constexpr double litShadowOffsetY = 1;
    // The slide's cubic curve and length; reduce motion makes every change instant.
    static constexpr std::array<double, 4> curve{0.2, 0.8, 0.2, 1.0};
    static constexpr double duration = 0.2;

    // The switcher above the pages, and the General page's scope picker.
    static constexpr double switcherPadding = 18;
    static constexpr double switcherHeight = 30;

    template <typename Option>
    static std::optional<std::size_t> litIndex(const std::vector<Option>& options, const Option& selection) {
        auto found = std::find(options.begin(), options.end(), selection);
        if (found == options.end()) return std::nullopt;
        return static_cast<std::size_t>(found - options.begin());
    }

    static double animationDuration(bool reduceMotion) { return reduceMotion ? 0 : duration; }
    // The whole control's height for segments of `height`.
    static double trackHeight(double height) { return height + 2 * trackPadding; }

    static QColor text(bool isLit) { return isLit ? QColor(Qt::white) : QColor(180, 194, 206); }
    static QColor trackFill() { return QColor(6, 28, 49, qRound(0.32 * 255)); }
    static QColor trackBorder() { return CompanionStyle::withAlpha(Qt::white, 0.075); }
    // Solid accent when transparency is reduced, else the accent gradient from top to bottom.
    static QColor litFillTop(bool reduceTransparency) {
        return reduceTransparency ? CompanionStyle::accent() : CompanionStyle::withAlpha(CompanionStyle::accent(), 0.62);
    }
    static QColor litFillBottom(bool reduceTransparency) {
        return reduceTransparency ? CompanionStyle::accent() : CompanionStyle::withAlpha(CompanionStyle::accent(), 0.48);
    }
    static QColor litBorder() { return CompanionStyle::withAlpha(Qt::white, 0.28); }
    static QColor litShadow() { return CompanionStyle::withAlpha(CompanionStyle::accent(), 0.22); }
};

} // namespace kivo
