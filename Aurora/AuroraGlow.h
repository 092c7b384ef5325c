/*
 * Holds every setting of one glow as a value type, starting from a style's or profile's tuning and
 * otherwise from the field defaults below. Every setter except mood goes through the private with
 * template, which copies the whole object and assigns one field through a member pointer. mood
 * instead goes through applyMood, which can replace both the palette and the speed at once. The
 * defaulted equality compares all fields, the burster by pointer, so two glows are equal only if
 * they share the same burster object.
 */
#pragma once
// The settings of the animated glow along the edge of a rounded frame: its tuning, geometry,
// speed, wash, sweep, colours, entrance, exit, visibility and burst source. A plain value;
// AuroraGlowEffect keeps the moments that animate it and hands both to the shader.
#include "Aurora/AuroraBurster.h"
#include "Aurora/AuroraMood.h"
#include "Aurora/AuroraMotion.h"
#include "Aurora/AuroraPalette.h"
#include "Aurora/AuroraProfile.h"

#include <memory>
#include <utility>

namespace kivo {

class AuroraGlow {
public:
    using Style = AuroraStyle;
    using Profile = AuroraProfile;
    using Palette = AuroraPalette;
    using Mood = AuroraMood;
    using Direction = AuroraDirection;
    using IntroStyle = AuroraIntroStyle;
    using OutroStyle = AuroraOutroStyle;
    using Burster = AuroraBurster;

    // The profile is fixed at construction; no setter replaces it, so the tuning values come only
    // from here.
    explicit AuroraGlow(Style style) : profile_(kivo::profile(style)) {}
    explicit AuroraGlow(Profile profile) : profile_(profile) {}

    // Each builder returns a copy with that one setting changed; the glow itself stays as it was.
    AuroraGlow cornerRadius(double value) const { return with(&AuroraGlow::cornerRadius_, value); }
    AuroraGlow borderWidth(double value) const { return with(&AuroraGlow::borderWidth_, value); }
    AuroraGlow glowSize(double value) const { return with(&AuroraGlow::glowSize_, value); }
    AuroraGlow speed(double value) const { return with(&AuroraGlow::speed_, value); }
    AuroraGlow burstsOnAppear(bool value) const { return with(&AuroraGlow::burstsOnAppear_, value); }
    AuroraGlow introOnAppear(bool value) const { return with(&AuroraGlow::introOnAppear_, value); }
    AuroraGlow washSweepDuration(float value) const { return with(&AuroraGlow::washSweepDuration_, value); }
    AuroraGlow washPulseWidth(float value) const { return with(&AuroraGlow::washPulseWidth_, value); }
    AuroraGlow washPeak(float value) const { return with(&AuroraGlow::washPeak_, value); }
    AuroraGlow direction(Direction value) const { return with(&AuroraGlow::direction_, value); }
    AuroraGlow introStyle(IntroStyle value) const { return with(&AuroraGlow::introStyle_, value); }
    AuroraGlow introDuration(float value) const { return with(&AuroraGlow::introDuration_, value); }
    AuroraGlow palette(Palette value) const { return with(&AuroraGlow::palette_, std::move(value)); }
    // A neutral mood returns an unchanged copy. Other moods replace the palette and multiply the
    // current speed: thinking on the default 0.12 gives 0.072. Order matters, because speed(0.2)
    // after mood(listening) discards the factor, while speed(0.2) before it ends at 0.3.
    AuroraGlow mood(Mood value) const { return applyMood(*this, value); }
    // Turning false plays the outro; turning true again cancels it and replays the intro and burst.
    AuroraGlow isVisible(bool value) const { return with(&AuroraGlow::isVisible_, value); }
    AuroraGlow outroStyle(OutroStyle value) const { return with(&AuroraGlow::outroStyle_, value); }
    AuroraGlow outroDuration(float value) const { return with(&AuroraGlow::outroDuration_, value); }
    // Copies of a glow share one burster, so they all follow its firings.
    AuroraGlow burster(std::shared_ptr<Burster> value) const { return with(&AuroraGlow::burster_, std::move(value)); }

    const Profile& profile() const { return profile_; }
    double cornerRadius() const { return cornerRadius_; }
    double borderWidth() const { return borderWidth_; }
    double glowSize() const { return glowSize_; }
    double speed() const { return speed_; }
    bool burstsOnAppear() const { return burstsOnAppear_; }
    bool introOnAppear() const { return introOnAppear_; }
    float washSweepDuration() const { return washSweepDuration_; }
    float washPulseWidth() const { return washPulseWidth_; }
    float washPeak() const { return washPeak_; }
    Direction direction() const { return direction_; }
    IntroStyle introStyle() const { return introStyle_; }
    float introDuration() const { return introDuration_; }
    const Palette& palette() const { return palette_; }
    bool isVisible() const { return isVisible_; }
    OutroStyle outroStyle() const { return outroStyle_; }
    float outroDuration() const { return outroDuration_; }
    const std::shared_ptr<Burster>& burster() const { return burster_; }

    friend bool operator==(const AuroraGlow&, const AuroraGlow&) = default;

private:
    // Field is deduced from the member pointer and Value from the argument, so forwarding moves an
    // rvalue palette or shared_ptr into the copy instead of copying it again.
    template <typename Field, typename Value>
    AuroraGlow with(Field AuroraGlow::*field, Value&& value) const {
        AuroraGlow copy = *this;
        copy.*field = std::forward<Value>(value);
        return copy;
    }

    Profile profile_;
    // These defaults apply to any glow built from just a style or profile; AuroraLoadingGlow
    // builds from a style and changes only the corner radius and visibility.
    double cornerRadius_ = 55;
    double borderWidth_ = 6;
    double glowSize_ = 28;
    // Elapsed seconds are multiplied by this to give the shader's time, so 0.12 advances time by
    // 0.12 per real second.
    double speed_ = 0.12;
    bool burstsOnAppear_ = true;
    bool introOnAppear_ = true;
    float washSweepDuration_ = 0.12f;
    float washPulseWidth_ = 0.8f;
    float washPeak_ = 0.1f;
    Direction direction_ = Direction::topToBottom;
    IntroStyle introStyle_ = IntroStyle::borderFill;
    float introDuration_ = 0.5f;
    Palette palette_ = Palette::appleIntelligence();
    bool isVisible_ = true;
    OutroStyle outroStyle_ = OutroStyle::dissolve;
    float outroDuration_ = 0.4f;
    std::shared_ptr<Burster> burster_;
};

} // namespace kivo
