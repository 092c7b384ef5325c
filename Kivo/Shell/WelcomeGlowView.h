#pragma once
// What the welcome overlay draws and when: the glow along the display's edge and the greeting
// that fades in and out, driven by a timeline on the scheduler that calls back at its hold
// point (the launcher opens) and at its end (the window goes). The QML view only binds to it.
// Main thread only.
#include "Aurora/AuroraGlow.h"
#include "Aurora/AuroraText.h"
#include "Kivo/Panel/VisibilityAnimation.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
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
    Q_PROPERTY(double shimmerSpeed READ shimmerSpeed CONSTANT)

    // The glow's settings, spelled out for the item that draws it.
    Q_PROPERTY(QString glowStyle READ glowStyle CONSTANT)
    Q_PROPERTY(double glowCornerRadius READ glowCornerRadius CONSTANT)
    Q_PROPERTY(QString glowIntroStyle READ glowIntroStyle CONSTANT)
    Q_PROPERTY(int glowIntroMilliseconds READ glowIntroMilliseconds CONSTANT)
    Q_PROPERTY(QString glowOutroStyle READ glowOutroStyle CONSTANT)
    Q_PROPERTY(int glowOutroMilliseconds READ glowOutroMilliseconds CONSTANT)
    Q_PROPERTY(QColor paletteBase READ paletteBase CONSTANT)
    Q_PROPERTY(QVariantList paletteAnchors READ paletteAnchors CONSTANT)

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

    // Kivo's blues and violet, shared by the glow and the greeting.
    static const AuroraGlow::Palette& palette();
    static std::vector<Step> timeline(bool greeting);

    WelcomeGlowView(bool greeting, Scheduler& scheduler, std::function<void()> onHold, std::function<void()> onEnd);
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
    double shimmerSpeed() const { return text().speed(); }
    QString glowStyle() const;
    double glowCornerRadius() const { return glow().cornerRadius(); }
    QString glowIntroStyle() const;
    int glowIntroMilliseconds() const;
    QString glowOutroStyle() const;
    int glowOutroMilliseconds() const;
    QColor paletteBase() const;
    QVariantList paletteAnchors() const;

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
};

} // namespace kivo
