/*
 * Exposes the Design constants to QML as read-only properties of one QObject. Every getter
 * forwards to the matching static in Design and returns a copy, so each property is constant and
 * never notifies. The gradient reaches QML only as its two end points; its stop colours are the
 * macHighlight and macColor properties, in that order.
 */
#pragma once
// The shared design constants for the QML views, to be registered as a singleton.
#include "Kivo/Design/Design.h"

#include <QObject>

namespace kivo {

class DesignTokens final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor panelSurface READ panelSurface CONSTANT)
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor footerFill READ footerFill CONSTANT)
    Q_PROPERTY(QFont footerFont READ footerFont CONSTANT)
    Q_PROPERTY(QColor footerText READ footerText CONSTANT)
    Q_PROPERTY(QColor footerStatus READ footerStatus CONSTANT)
    Q_PROPERTY(kivo::Spring selection READ selection CONSTANT)
    Q_PROPERTY(kivo::Spring scope READ scope CONSTANT)
    Q_PROPERTY(QColor macColor READ macColor CONSTANT)
    Q_PROPERTY(QColor macHighlight READ macHighlight CONSTANT)
    // The gradient's end points as fractions of the filled item (0, 0 top-left).
    Q_PROPERTY(QPointF macGradientStart READ macGradientStart CONSTANT)
    Q_PROPERTY(QPointF macGradientEnd READ macGradientEnd CONSTANT)

public:
    // Holds no state of its own: any number of instances read the same constants.
    explicit DesignTokens(QObject* parent = nullptr) : QObject(parent) {}

    QColor panelSurface() const { return Design::panelSurface(); }
    QColor primaryText() const { return Design::primaryText(); }
    QColor secondaryText() const { return Design::secondaryText(); }
    QColor footerFill() const { return Design::footerFill(); }
    QFont footerFont() const { return Design::footerFont(); }
    QColor footerText() const { return Design::footerText(); }
    QColor footerStatus() const { return Design::footerStatus(); }
    Spring selection() const { return Design::selection(); }
    Spring scope() const { return Design::scope(); }
    QColor macColor() const { return Design::macColor(); }
    QColor macHighlight() const { return Design::macHighlight(); }
    // Fractions of the filled item, not pixels: (0, 0) and (1, 1) from macGradient.
    QPointF macGradientStart() const { return Design::macGradient().start; }
    QPointF macGradientEnd() const { return Design::macGradient().end; }
};

} // namespace kivo
