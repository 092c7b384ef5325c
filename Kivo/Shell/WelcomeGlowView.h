#pragma once
// What the welcome overlay draws and when: the glow along the display's edge and the greeting
// that fades in and out, driven by a timeline on the scheduler that calls back at its hold
// point (the launcher opens) and at its end (the window goes). The QML view only binds to it.
// Without a compositor it draws on a dark surface of its own instead of over the display.
// Main thread only.
#include "Aurora/AuroraGlow.h"
#include "Aurora/AuroraGlowEffect.h"
#include "Aurora/AuroraText.h"
#include "Aurora/AuroraTextEffect.h"
#include "Kivo/Panel/VisibilityAnimation.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class WelcomeGlowView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool greeting READ greeting CONSTANT)
    Q_PROPERTY(bool glowing READ glowing NOTIFY glowingChanged)
    Q_PROPERTY(bool showsGreeting READ showsGreeting NOTIFY showsGreetingChanged)

    // The greeting's look, which follows showsGreeting with greetingTransition.
    Q_PROPERTY(QString greetingText READ greetingText CONSTANT)
    Q_PROPERTY(double greetingFontSize READ greetingFontSize CONSTANT)
    Q_PROPERTY(double greetingOpacity READ greetingOpacity NOTIFY showsGreetingChanged)
    Q_PROPERTY(double greetingScale READ greetingScale NOTIFY showsGreetingChanged)
    Q_PROPERTY(double greetingBlur READ greetingBlur NOTIFY showsGreetingChanged)
    Q_PROPERTY(int greetingTransitionMilliseconds READ greetingTransitionMilliseconds NOTIFY showsGreetingChanged)
    // Control points of the transition's cubic Bézier curve, as QML's Easing.Bezier takes them.
    Q_PROPERTY(QVariantList greetingTransitionCurve READ greetingTransitionCurve NOTIFY showsGreetingChanged)
    // What the AuroraGlow and AuroraText items draw.
    Q_PROPERTY(QObject* glowEffect READ glowEffectObject CONSTANT)
    Q_PROPERTY(QObject* textEffect READ textEffectObject CONSTANT)
    // Drawn on an opaque dark surface (no compositor) rather than over the display.
    Q_PROPERTY(bool onSurface READ onSurface CONSTANT)

public:
    enum class Action { showGreeting, hideGreeting, hold, fadeGlow, end };
    // Wait, then act.
    struct Step {
        Seconds wait;
        Action action;
        friend bool operator==(const Step&, const Step&) = default;
    };
    struct Transition {
        Seconds duration;
        VisibilityAnimation::Curve curve;
        friend bool operator==(const Transition&, const Transition&) = default;
    };

    static constexpr const char* greetingContent = "Welcome to Kivo";
    static constexpr double fontSize = 88;
    static constexpr double hiddenGreetingScale = 0.94;
    static constexpr double hiddenGreetingBlur = 8;
    static constexpr double greetingShimmerSpeed = 0.4;
    // The surface drawn on without a compositor: about the launcher panel's size.
    static constexpr QSizeF surfaceSize{900, 300};

    // Kivo's blues and violet, shared by the glow and the greeting.
    static const AuroraGlow::Palette& palette();
    static std::vector<Step> timeline(bool greeting);

    WelcomeGlowView(bool greeting, Scheduler& scheduler, std::function<void()> onHold, std::function<void()> onEnd,
                    const Clock& clock, bool onSurface = false);
    ~WelcomeGlowView() override;

    // Starts the timeline once; later calls do nothing. Waits that have not ended when the view
    // is destroyed are dropped with it, and their steps never run.
    void run();

    bool greeting() const { return greeting_; }
    bool glowing() const { return glowing_; }
    bool showsGreeting() const { return showsGreeting_; }
    AuroraGlow glow() const;
    AuroraText text() const;
    // How the greeting moves to its current state: fading in eases out, fading out eases in.
    Transition greetingTransition() const;

    QString greetingText() const { return QString::fromUtf8(greetingContent); }
    double greetingFontSize() const { return fontSize; }
    double greetingOpacity() const { return showsGreeting_ ? 1 : 0; }
    double greetingScale() const { return showsGreeting_ ? 1 : hiddenGreetingScale; }
    double greetingBlur() const { return showsGreeting_ ? 0 : hiddenGreetingBlur; }
    int greetingTransitionMilliseconds() const;
    QVariantList greetingTransitionCurve() const;
    bool onSurface() const { return onSurface_; }
    AuroraGlowEffect& glowEffect() { return *glowEffect_; }
    AuroraTextEffect& textEffect() { return *textEffect_; }
    QObject* glowEffectObject() const { return glowEffect_.get(); }
    QObject* textEffectObject() const { return textEffect_.get(); }

signals:
    void glowingChanged();
    void showsGreetingChanged();

private:
    void advance();
    void setShowsGreeting(bool value);

    const bool greeting_;
    Scheduler& scheduler_;
    std::function<void()> onHold_;
    std::function<void()> onEnd_;
    bool glowing_ = true;
    bool showsGreeting_ = false;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool started_ = false;
    // The wait of the next step is over.
    bool waited_ = false;
    Scheduler::Token wait_;
    const bool onSurface_;
    std::unique_ptr<AuroraGlowEffect> glowEffect_;
    std::unique_ptr<AuroraTextEffect> textEffect_;
};

} // namespace kivo
