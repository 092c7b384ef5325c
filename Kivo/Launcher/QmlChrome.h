#pragma once
// What the QML views need of the panel chrome that QML cannot build itself: keycaps for key
// texts, the return and tab arrows as paths, the springs in SpringAnimation's terms, the
// moment of the continuous animations at the current time, and the chrome's fixed colours.
// Registered as the singleton "Chrome" of the Kivo module.
#include "Kivo/Design/Keycap.h"
#include "Kivo/Design/SpringAnimationParameters.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace kivo {

class QmlChrome final : public QObject {
    Q_OBJECT
    Q_PROPERTY(kivo::SpringAnimationParameters selectionAnimation READ selectionAnimation CONSTANT)
    Q_PROPERTY(kivo::SpringAnimationParameters scopeAnimation READ scopeAnimation CONSTANT)
    Q_PROPERTY(double keycapHeight READ keycapHeight CONSTANT)
    Q_PROPERTY(double keycapCornerRadius READ keycapCornerRadius CONSTANT)
    Q_PROPERTY(QColor keycapFill READ keycapFill CONSTANT)
    Q_PROPERTY(QColor keycapBorder READ keycapBorder CONSTANT)
    Q_PROPERTY(QColor hintCapColor READ hintCapColor CONSTANT)
    Q_PROPERTY(QColor rowCapColor READ rowCapColor CONSTANT)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor CONSTANT)
    Q_PROPERTY(QColor switcherFill READ switcherFill CONSTANT)
    Q_PROPERTY(QColor switcherRim READ switcherRim CONSTANT)
    Q_PROPERTY(QColor progressTrack READ progressTrack CONSTANT)
    Q_PROPERTY(QColor bannerDetail READ bannerDetail CONSTANT)
    Q_PROPERTY(QColor bannerSymbol READ bannerSymbol CONSTANT)
    Q_PROPERTY(QColor badgeFill READ badgeFill CONSTANT)
    Q_PROPERTY(QColor badgeBorder READ badgeBorder CONSTANT)

public:
    explicit QmlChrome(QObject* parent = nullptr) : QObject(parent) {}

    SpringAnimationParameters selectionAnimation() const;
    SpringAnimationParameters scopeAnimation() const;
    double keycapHeight() const;
    double keycapCornerRadius() const;
    QColor keycapFill() const;
    QColor keycapBorder() const;
    QColor hintCapColor() const;
    // The caps of the shortcuts on result rows.
    QColor rowCapColor() const;
    QColor placeholderColor() const;
    QColor switcherFill() const;
    QColor switcherRim() const;
    QColor progressTrack() const;
    QColor bannerDetail() const;
    QColor bannerSymbol() const;
    QColor badgeFill() const;
    QColor badgeBorder() const;

    Q_INVOKABLE kivo::Keycap keycap(const QString& key, const QColor& color) const;
    // The cap texts of a key hint's key ("⌘↵" gives "Ctrl" and "↵").
    Q_INVOKABLE QStringList hintCaps(const QString& key) const;
    // The SVG path of the arrow a cap with this key draws in a square of `size` points, stroked;
    // empty when the cap shows its key as text.
    Q_INVOKABLE QString keycapArrowPath(const QString& key, double size) const;
    // The still colour of the progress line, and the moving segment over a line of `width` now.
    Q_INVOKABLE QColor progressStillColor(const QColor& color) const;
    Q_INVOKABLE QVariantMap progressBand(double width) const;
    Q_INVOKABLE double progressTransition(bool reduceMotion) const;
    // The status label now: "pulse", "scale", "glow" and, while the sheen runs, "sheenX" and
    // "sheenWidth" over text of `textWidth`.
    // The feedback button's top highlight opacity, and its accent shadow ("opacity", "radius")
    // for the arrival pulse's value.
    Q_INVOKABLE double buttonHighlight(bool pressed, bool hovered) const;
    Q_INVOKABLE QVariantMap buttonShadow(bool hovered, bool reduceMotion, double pulse) const;
    Q_INVOKABLE QVariantMap statusMoment(const QColor& color, bool isAnimating, bool reduceMotion,
                                         double textWidth) const;
};

} // namespace kivo
