#pragma once
// A glow that follows a loading flag: it comes in when loading starts, plays its outro when
// loading ends, and leaves 0.5 s later. Loading that starts again within that wait keeps its
// glow. The QML item shows `effect` while `renderGlow` holds. Main thread only.
#include "Aurora/AuroraGlow.h"
#include "Aurora/AuroraGlowEffect.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <cstdint>

namespace kivo {

class AuroraLoadingGlow : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading WRITE setLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString style READ styleName WRITE setStyleName NOTIFY glowChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY glowChanged)
    Q_PROPERTY(bool renderGlow READ renderGlow NOTIFY renderGlowChanged)
    Q_PROPERTY(QObject* effect READ effectObject NOTIFY effectChanged)

public:
    static constexpr Seconds removalDelay{0.5};

    // On the default clock and the event loop's timers, as made from QML.
    explicit AuroraLoadingGlow(QObject* parent = nullptr);
    // The clock those made from QML run on from now on, set by the composition root; none: a
    // clock that stands still. It must outlive them.
    static void useDefaultClock(const Clock* clock);
    AuroraLoadingGlow(const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~AuroraLoadingGlow() override;

    bool isLoading() const { return isLoading_; }
    // The first call is the flag's initial value: true brings the glow in at once.
    void setLoading(bool loading);
    AuroraGlow::Style style() const { return style_; }
    void setStyle(AuroraGlow::Style style);
    QString styleName() const;
    void setStyleName(const QString& name);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    bool renderGlow() const { return effect_ != nullptr; }
    // The glow while it is rendered, else none.
    AuroraGlowEffect* effect() const { return effect_; }
    QObject* effectObject() const { return effect_; }
    // The glow as drawn now: the style's, with the corner radius, visible while loading.
    AuroraGlow glow() const;

signals:
    void isLoadingChanged();
    void glowChanged();
    void renderGlowChanged();
    void effectChanged();

private:
    void remove(std::uint64_t generation);

    const Clock& clock_;
    Scheduler* scheduler_;
    bool isLoading_ = false;
    AuroraGlow::Style style_ = AuroraGlow::Style::standard;
    double cornerRadius_ = 55;
    AuroraGlowEffect* effect_ = nullptr;
    // Counts the starts of loading; a removal waits out only the loading phase it was made for.
    std::uint64_t generation_ = 0;
    Scheduler::Token pending_;
};

} // namespace kivo
