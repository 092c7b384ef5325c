#pragma once
// The settings of the animated glow along the edge of a frame: its intensity, colours, corner
// radius, entrance, exit and whether it shows. A plain value; the item that draws it reads it.
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

class AuroraGlow {
public:
    enum class Style { subtle, standard, dramatic };
    enum class IntroStyle { thicknessGrow, borderFill, heartbeat };
    enum class OutroStyle { dissolve, shrinkInward };

    struct Palette {
        // Red, green and blue in 0...1.
        struct Color {
            float red = 0;
            float green = 0;
            float blue = 0;
            friend bool operator==(const Color&, const Color&) = default;
        };

        Palette() = default;
        Palette(Color base, std::vector<Color> anchors) : base(base), anchors(std::move(anchors)) {}

        Color base;
        std::vector<Color> anchors;
        friend bool operator==(const Palette&, const Palette&) = default;
    };

    explicit AuroraGlow(Style style) : style_(style) {}

    // Each setting returns a copy with that one setting changed.
    AuroraGlow palette(Palette value) const { return with([&](AuroraGlow& glow) { glow.palette_ = std::move(value); }); }
    AuroraGlow cornerRadius(double value) const { return with([&](AuroraGlow& glow) { glow.cornerRadius_ = value; }); }
    AuroraGlow introStyle(IntroStyle value) const { return with([&](AuroraGlow& glow) { glow.introStyle_ = value; }); }
    AuroraGlow introDuration(float seconds) const { return with([&](AuroraGlow& glow) { glow.introDuration_ = seconds; }); }
    AuroraGlow outroStyle(OutroStyle value) const { return with([&](AuroraGlow& glow) { glow.outroStyle_ = value; }); }
    AuroraGlow outroDuration(float seconds) const { return with([&](AuroraGlow& glow) { glow.outroDuration_ = seconds; }); }
    // Turning false plays the outro, after which nothing is drawn; turning true again cancels
    // the outro and plays the intro and a burst anew.
    AuroraGlow isVisible(bool value) const { return with([&](AuroraGlow& glow) { glow.isVisible_ = value; }); }

    Style style() const { return style_; }
    const Palette& palette() const { return palette_; }
    double cornerRadius() const { return cornerRadius_; }
    IntroStyle introStyle() const { return introStyle_; }
    float introDuration() const { return introDuration_; }
    OutroStyle outroStyle() const { return outroStyle_; }
    float outroDuration() const { return outroDuration_; }
    bool isVisible() const { return isVisible_; }

    friend bool operator==(const AuroraGlow&, const AuroraGlow&) = default;

private:
    template <typename Change>
    AuroraGlow with(Change change) const {
        AuroraGlow copy = *this;
        change(copy);
        return copy;
    }

    Style style_;
    // The effects module brings its own preset palettes; callers here always choose one.
    Palette palette_;
    double cornerRadius_ = 55;
    IntroStyle introStyle_ = IntroStyle::borderFill;
    float introDuration_ = 0.5f;
    OutroStyle outroStyle_ = OutroStyle::dissolve;
    float outroDuration_ = 0.4f;
    bool isVisible_ = true;
};

inline std::string_view rawValue(AuroraGlow::Style style) {
    switch (style) {
    case AuroraGlow::Style::subtle: return "subtle";
    case AuroraGlow::Style::standard: return "standard";
    case AuroraGlow::Style::dramatic: return "dramatic";
    }
    return {};
}

inline std::string_view rawValue(AuroraGlow::IntroStyle style) {
    switch (style) {
    case AuroraGlow::IntroStyle::thicknessGrow: return "thicknessGrow";
    case AuroraGlow::IntroStyle::borderFill: return "borderFill";
    case AuroraGlow::IntroStyle::heartbeat: return "heartbeat";
    }
    return {};
}

inline std::string_view rawValue(AuroraGlow::OutroStyle style) {
    switch (style) {
    case AuroraGlow::OutroStyle::dissolve: return "dissolve";
    case AuroraGlow::OutroStyle::shrinkInward: return "shrinkInward";
    }
    return {};
}

} // namespace kivo
