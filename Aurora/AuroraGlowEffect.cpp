/*
 * Ties a glow's settings to its animation state and the injected clock. The constructor looks up
 * the shader once and starts following the glow's burster. setGlow updates the state when
 * visibility flips and follows a new burster. appear starts the intro and burst, and tick rebuilds
 * the arguments and emits ticked, after which uniforms exposes them by name.
 */
#include "Aurora/AuroraGlowEffect.h"

#include "Aurora/AuroraUniforms.h"

#include <utility>

namespace kivo {

using aurora::vec;

AuroraGlowEffect::AuroraGlowEffect(const Clock& clock, AuroraGlow glow, const AuroraBundle& bundle, QObject* parent)
    : QObject(parent),
      clock_(clock),
      glow_(std::move(glow)),
      state_(clock.now()),
      shader_(bundle.shaderUrl("auroraGlow")) {
    follow(glow_.burster());
    // Arguments for a zero-sized view, so uniforms returns filled values even before the first
    // tick.
    arguments_ = AuroraGlowArguments::make(glow_, state_, 0, 0, clock_.now());
}

void AuroraGlowEffect::setGlow(AuroraGlow glow) {
    // Both comparisons are taken before the move, since afterwards glow_ already holds the new
    // settings.
    const bool visibilityChanged = glow.isVisible() != glow_.isVisible();
    const bool bursterChanged = glow.burster() != glow_.burster();
    glow_ = std::move(glow);
    if (visibilityChanged) state_.visibilityChanged(glow_, clock_.now());
    if (bursterChanged) follow(glow_.burster());
}

void AuroraGlowEffect::follow(const std::shared_ptr<AuroraBurster>& burster) {
    // Dropping the old connection first keeps a replaced burster from still moving this glow's
    // burst start.
    disconnect(bursts_);
    if (!burster) return;
    AuroraBurster* source = burster.get();
    bursts_ = connect(source, &AuroraBurster::lastFiredAtChanged, this, [this, source] {
        // The burst counts from the moment the burster recorded, not from when the signal arrives;
        // a change back to no moment is ignored.
        if (const auto moment = source->lastFiredAt()) state_.burstFired(*moment);
    });
}

void AuroraGlowEffect::appear() { state_.appear(glow_, clock_.now()); }

void AuroraGlowEffect::tick(double width, double height) {
    arguments_ = AuroraGlowArguments::make(glow_, state_, width, height, clock_.now());
    emit ticked();
}

QVariantMap AuroraGlowEffect::uniforms() const {
    const AuroraGlowArguments& a = arguments_;
    QVariantMap uniforms{{QStringLiteral("viewSize"), vec(a.viewSize)},
            {QStringLiteral("time"), a.time},
            {QStringLiteral("cornerRadius"), a.cornerRadius},
            {QStringLiteral("borderWidth"), a.borderWidth},
            {QStringLiteral("glowSize"), a.glowSize},
            {QStringLiteral("burstTime"), a.burstTime},
            {QStringLiteral("introTime"), a.introTime},
            {QStringLiteral("outroTime"), a.outroTime},
            {QStringLiteral("intro"), vec(a.intro)},
            {QStringLiteral("outro"), vec(a.outro)},
            {QStringLiteral("tuning"), vec(a.tuning)},
            {QStringLiteral("decay"), vec(a.decay)},
            {QStringLiteral("wash"), vec(a.wash)},
            {QStringLiteral("direction"), vec(a.direction)}};
    aurora::insertPalette(uniforms, a.base, a.anchors);
    return uniforms;
}

} // namespace kivo
