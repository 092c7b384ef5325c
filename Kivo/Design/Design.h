#pragma once
// The few visual constants the launcher, the clipboard history and the settings guide share,
// so that they look and move alike. Each is built once on first use and never changes.
#include "Kivo/Design/Spring.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPointF>

namespace kivo {

class Design {
public:
    Design() = delete;

    // A two-stop linear gradient whose end points are fractions of the filled rectangle
    // (0, 0 top-left; 1, 1 bottom-right), so it stretches over whatever it fills.
    struct Gradient {
        QColor startColor;
        QColor endColor;
        QPointF start;
        QPointF end;

        // A brush in object-bounding mode: filling any rectangle maps the end points onto it.
        QLinearGradient brush() const;
        friend bool operator==(const Gradient&, const Gradient&) = default;
    };

    // The launcher's surface is dark whatever the desktop's palette: every text colour below is
    // made for it. Opaque, compositor or not, since nothing blurs the desktop behind
    // (kivo-gallery --backdrop busy checks it).
    static const QColor& panelSurface();
    static const QColor& primaryText();
    static const QColor& secondaryText();
    // Laid over the surface under the footer.
    static const QColor& footerFill();
    // 12 pt regular; the desktop has no rounded system face, so this is the system face.
    static const QFont& footerFont();
    static const QColor& footerText();
    static const QColor& footerStatus();
    // Moving selections, in the launcher's results and the clipboard history.
    static const Spring& selection();
    // Switching scopes and the clipboard history's filters.
    static const Spring& scope();
    static const QColor& macColor();
    static const QColor& macHighlight();
    // macHighlight at the top-left corner to macColor at the bottom-right corner.
    static const Gradient& macGradient();

    static constexpr double footerFontSize = 12;
};

} // namespace kivo
