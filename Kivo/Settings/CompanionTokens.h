#pragma once
// The settings window's measures and colours for its QML views, registered as the singleton
// "Companion"; the views take every size and state from here, the fixed ones by group.
#include "Kivo/Settings/CompanionButtonStyle.h"
#include "Kivo/Settings/CompanionPicker.h"
#include "Kivo/Settings/CompanionStyle.h"
#include "Kivo/Settings/CompanionTokenGroups.h"

#include <QObject>
#include <QVariantList>

namespace kivo {

class CompanionTokens final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor windowBackground READ windowBackground CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)
    Q_PROPERTY(double pageFontSize READ pageFontSize CONSTANT)
    Q_PROPERTY(kivo::CompanionGlowTokens glow READ glow CONSTANT)
    Q_PROPERTY(kivo::CompanionGroupTokens group READ group CONSTANT)
    Q_PROPERTY(kivo::CompanionButtonTokens button READ button CONSTANT)
    Q_PROPERTY(kivo::CompanionPickerTokens picker READ picker CONSTANT)
    Q_PROPERTY(kivo::CompanionRowTokens row READ row CONSTANT)

public:
    explicit CompanionTokens(QObject* parent = nullptr) : QObject(parent) {}

    // The look of a capsule button in one state.
    Q_INVOKABLE kivo::CompanionButtonLook buttonLook(bool prominent, bool destructive, bool isEnabled,
                                                     bool isPressed) const {
        return CompanionButtonStyle{prominent, destructive, std::nullopt}.look(isEnabled, isPressed);
    }
    // A negative `width` leaves the capsule as wide as its label.
    Q_INVOKABLE double buttonWidth(double width, double labelWidth) const {
        return CompanionButtonStyle{false, false, width < 0 ? std::nullopt : std::optional<double>(width)}
            .capsuleWidth(labelWidth);
    }
    Q_INVOKABLE QColor pickerText(bool isLit) const { return CompanionPicker::text(isLit); }
    Q_INVOKABLE QColor pickerLitFillTop(bool reduceTransparency) const {
        return CompanionPicker::litFillTop(reduceTransparency);
    }
    Q_INVOKABLE QColor pickerLitFillBottom(bool reduceTransparency) const {
        return CompanionPicker::litFillBottom(reduceTransparency);
    }
    // In milliseconds, as QML animations count.
    Q_INVOKABLE int pickerDuration(bool reduceMotion) const {
        return qRound(CompanionPicker::animationDuration(reduceMotion) * 1000);
    }

    QColor accent() const { return CompanionStyle::accent(); }
    QColor windowBackground() const { return CompanionStyle::windowBackground(); }
    QColor divider() const { return CompanionStyle::divider(); }
    QColor separator() const { return CompanionStyle::separator(); }
    QColor errorText() const { return CompanionStyle::errorText(); }
    double pageFontSize() const { return CompanionStyle::pageFontSize; }
    static CompanionGlowTokens glow() { return {}; }
    static CompanionGroupTokens group() { return {}; }
    static CompanionButtonTokens button() { return {}; }
    static CompanionPickerTokens picker() { return {}; }
    static CompanionRowTokens row() { return {}; }
};

// Registers "Companion" in the Kivo QML module once per process.
void registerCompanionQmlTypes();

} // namespace kivo
