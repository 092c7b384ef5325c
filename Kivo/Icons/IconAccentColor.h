#pragma once
// The launcher's accent colour taken from an icon: by default the most prominent hue among the
// icon's colourful pixels, or, with KIVO_ACCENT_METHOD=legacy, the older weighted average of
// all opaque pixels. Either way the colour is lifted to a minimum saturation and brightness so
// that it reads as an accent on the dark panel.
#include <QColor>
#include <QImage>
#include <optional>
#include <string_view>

namespace kivo {

class IconAccentColor {
public:
    IconAccentColor() = delete;

    enum class Method { prominentCluster, legacyAverage };

    // Read from the process environment once; later changes to it have no effect.
    static Method configuredMethod();
    // Only the exact value "legacy" picks the average.
    static Method method(std::optional<std::string_view> environmentValue);

    // None when the icon has no opaque pixel (and, for the cluster, too few colourful ones and
    // no opaque pixel for the average either).
    static std::optional<QColor> color(const QImage& image, Method method);

    // The icon is reduced to this many pixels square before it is read.
    static constexpr int sampleSize = 24;
    static constexpr double minimumSaturation = 0.55;
    static constexpr double minimumBrightness = 0.75;
};

} // namespace kivo
