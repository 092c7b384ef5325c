#pragma once
// A glow on screen: the glow's settings, the moments that animate it on an injected clock, and
// the shader arguments of the current frame, which the AuroraGlow QML item hands to its shader.
// Main thread only.
#include "Aurora/AuroraBundle.h"
#include "Aurora/AuroraGlow.h"
#include "Aurora/AuroraGlowArguments.h"
#include "Aurora/AuroraGlowState.h"
#include "Platform/Clock.h"

#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

namespace kivo {

class AuroraGlowEffect final : public QObject {
    Q_OBJECT
    // The compiled shader; empty when the bundle is missing, and then nothing is drawn.
    Q_PROPERTY(QUrl shader READ shader CONSTANT)
    Q_PROPERTY(bool drawable READ drawable CONSTANT)
    // The shader's uniforms by name, for the frame of the last tick.
    Q_PROPERTY(QVariantMap uniforms READ uniforms NOTIFY ticked)

public:
    AuroraGlowEffect(const Clock& clock, AuroraGlow glow, const AuroraBundle& bundle = AuroraBundle::main(),
                     QObject* parent = nullptr);

    const AuroraGlow& glow() const { return glow_; }
    // A change of visibility starts or cancels the outro; a new burster is followed from now on.
    void setGlow(AuroraGlow glow);
    const AuroraGlowState& state() const { return state_; }

    // The item came on screen.
    Q_INVOKABLE void appear();
    // Rebuilds the arguments for the clock's current time and the item's size.
    Q_INVOKABLE void tick(double width, double height);

    const AuroraGlowArguments& arguments() const { return arguments_; }
    QUrl shader() const { return shader_; }
    bool drawable() const { return !shader_.isEmpty(); }
    QVariantMap uniforms() const;

signals:
    void ticked();

private:
    void follow(const std::shared_ptr<AuroraBurster>& burster);

    const Clock& clock_;
    AuroraGlow glow_;
    AuroraGlowState state_;
    AuroraGlowArguments arguments_;
    QUrl shader_;
    QMetaObject::Connection bursts_;
};

} // namespace kivo
