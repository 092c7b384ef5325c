/*
 * Keeps one shimmering text's shader arguments current. The arguments are built once at
 * construction and rebuilt on each tick() from the clock, and they are exposed to QML as a
 * uniforms map.
 */
#include "Aurora/AuroraTextEffect.h"

#include "Aurora/AuroraUniforms.h"

#include <utility>

namespace kivo {

AuroraTextEffect::AuroraTextEffect(const Clock& clock, AuroraText text, const AuroraBundle& bundle, QObject* parent)
    : QObject(parent),
      clock_(clock),
      text_(std::move(text)),
      startDate_(clock.now()),
      arguments_(AuroraShimmerArguments::make(text_, 0, 0, 0)),
      shader_(bundle.shaderUrl("auroraShimmer")) {}

void AuroraTextEffect::tick(double width, double height) {
    // Elapsed time runs from startDate_, taken at construction. The ticked signal makes QML
    // re-read uniforms.
    arguments_ = AuroraShimmerArguments::make(text_, width, height, Seconds(clock_.now() - startDate_).count());
    emit ticked();
}

QColor AuroraTextEffect::flatColor() const {
    // With an empty anchor list this is the base colour.
    const AuroraPalette::Color color = text_.palette().anchor(0);
    return QColor::fromRgbF(color.red, color.green, color.blue);
}

QVariantMap AuroraTextEffect::uniforms() const {
    const AuroraShimmerArguments& a = arguments_;
    QVariantMap uniforms{{QStringLiteral("textSize"), QVector2D(a.size[0], a.size[1])}, {QStringLiteral("time"), a.time}};
    aurora::insertPalette(uniforms, a.base, a.anchors);
    return uniforms;
}

} // namespace kivo
