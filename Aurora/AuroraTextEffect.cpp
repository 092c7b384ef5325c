#include "Aurora/AuroraTextEffect.h"

#include <QVector2D>
#include <QVector3D>
#include <utility>

namespace kivo {

namespace {

QVector3D vec(const std::array<float, 3>& value) { return {value[0], value[1], value[2]}; }

} // namespace

AuroraTextEffect::AuroraTextEffect(const Clock& clock, AuroraText text, const AuroraBundle& bundle, QObject* parent)
    : QObject(parent),
      clock_(clock),
      text_(std::move(text)),
      startDate_(clock.now()),
      arguments_(AuroraShimmerArguments::make(text_, 0, 0, 0)),
      shader_(bundle.shaderUrl("auroraShimmer")) {}

void AuroraTextEffect::tick(double width, double height) {
    arguments_ = AuroraShimmerArguments::make(text_, width, height, Seconds(clock_.now() - startDate_).count());
    emit ticked();
}

QColor AuroraTextEffect::flatColor() const {
    const AuroraPalette::Color color = text_.palette().anchor(0);
    return QColor::fromRgbF(color.red, color.green, color.blue);
}

QVariantMap AuroraTextEffect::uniforms() const {
    const AuroraShimmerArguments& a = arguments_;
    return {{QStringLiteral("textSize"), QVector2D(a.size[0], a.size[1])},
            {QStringLiteral("time"), a.time},
            {QStringLiteral("base"), vec(a.base)},
            {QStringLiteral("anchor0"), vec(a.anchors[0])},
            {QStringLiteral("anchor1"), vec(a.anchors[1])},
            {QStringLiteral("anchor2"), vec(a.anchors[2])},
            {QStringLiteral("anchor3"), vec(a.anchors[3])}};
}

} // namespace kivo
