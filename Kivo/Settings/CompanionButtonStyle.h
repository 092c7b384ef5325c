#pragma once
// The capsule push button of the settings pages: plain, prominent (accent gradient and shadow)
// or destructive (red, which wins over prominent for fill, border and text), at a fixed width or
// as wide as its label. Only draws; the button's action and pressed state are its owner's.
#include "Kivo/Settings/CompanionStyle.h"

#include <QColor>
#include <QObject>
#include <optional>

namespace kivo {

// What one button looks like in one state.
struct CompanionButtonLook {
    Q_GADGET
    Q_PROPERTY(QColor fillTop MEMBER fillTop CONSTANT)
    Q_PROPERTY(QColor fillBottom MEMBER fillBottom CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(double opacity MEMBER opacity CONSTANT)

public:
    // The same colour top and bottom for a flat fill.
    QColor fillTop;
    QColor fillBottom;
    QColor border;
    QColor text;
    // Fully transparent when no shadow shows.
    QColor shadow;
    double opacity = 1;

    friend bool operator==(const CompanionButtonLook&, const CompanionButtonLook&) = default;
};

struct CompanionButtonStyle {
    static constexpr double height = 32;
    static constexpr double sidePadding = 15;
    static constexpr double fontSize = 12;
    static constexpr double borderWidth = 1;
    static constexpr double shadowRadius = 1.5;
    static constexpr double shadowOffsetY = 1;
    static constexpr double disabledOpacity = 0.5;
    static constexpr double pressedOpacity = 0.8;

    bool prominent = false;
    bool destructive = false;
    std::optional<double> width;

    // The red of a dark desktop's destructive actions.
    static QColor systemRed() { return QColor(255, 69, 58); }

    CompanionButtonLook look(bool isEnabled, bool isPressed) const;
    // The given width, else the label's single-line width plus both paddings.
    double capsuleWidth(double labelWidth) const { return width.value_or(labelWidth + 2 * sidePadding); }
};

} // namespace kivo
