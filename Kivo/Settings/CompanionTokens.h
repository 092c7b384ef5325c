#pragma once
// The settings window's measures and colours for its QML views, registered as the singleton
// "Companion"; the views take every size and state from here.
#include "Kivo/Settings/CompanionButtonStyle.h"
#include "Kivo/Settings/CompanionPicker.h"
#include "Kivo/Settings/CompanionStyle.h"
#include "Kivo/Settings/SettingsRow.h"

#include <QObject>
#include <QVariantList>

namespace kivo {

class CompanionTokens final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor windowBackground READ windowBackground CONSTANT)
    Q_PROPERTY(QColor glowCentre READ glowCentre CONSTANT)
    Q_PROPERTY(QColor glowMiddle READ glowMiddle CONSTANT)
    Q_PROPERTY(double glowHeight READ glowHeight CONSTANT)
    Q_PROPERTY(double glowEndRadius READ glowEndRadius CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(double groupCornerRadius READ groupCornerRadius CONSTANT)
    Q_PROPERTY(double groupBorderWidth READ groupBorderWidth CONSTANT)
    Q_PROPERTY(QColor groupFill READ groupFill CONSTANT)
    Q_PROPERTY(QColor groupBorder READ groupBorder CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)
    Q_PROPERTY(double pageFontSize READ pageFontSize CONSTANT)
    Q_PROPERTY(double buttonHeight READ buttonHeight CONSTANT)
    Q_PROPERTY(double buttonSidePadding READ buttonSidePadding CONSTANT)
    Q_PROPERTY(double buttonFontSize READ buttonFontSize CONSTANT)
    Q_PROPERTY(double buttonShadowRadius READ buttonShadowRadius CONSTANT)
    Q_PROPERTY(double buttonShadowOffsetY READ buttonShadowOffsetY CONSTANT)
    Q_PROPERTY(double pickerFontSize READ pickerFontSize CONSTANT)
    Q_PROPERTY(double pickerSpacing READ pickerSpacing CONSTANT)
    Q_PROPERTY(double pickerPadding READ pickerPadding CONSTANT)
    Q_PROPERTY(QColor pickerTrackFill READ pickerTrackFill CONSTANT)
    Q_PROPERTY(QColor pickerTrackBorder READ pickerTrackBorder CONSTANT)
    Q_PROPERTY(QColor pickerLitBorder READ pickerLitBorder CONSTANT)
    Q_PROPERTY(QColor pickerLitShadow READ pickerLitShadow CONSTANT)
    Q_PROPERTY(double pickerLitShadowRadius READ pickerLitShadowRadius CONSTANT)
    Q_PROPERTY(QVariantList pickerCurve READ pickerCurve CONSTANT)
    Q_PROPERTY(double rowTitleFontSize READ rowTitleFontSize CONSTANT)
    Q_PROPERTY(double rowDetailFontSize READ rowDetailFontSize CONSTANT)
    Q_PROPERTY(double rowCaptionFontSize READ rowCaptionFontSize CONSTANT)
    Q_PROPERTY(QColor rowTitleColor READ rowTitleColor CONSTANT)
    Q_PROPERTY(QColor rowDetailColor READ rowDetailColor CONSTANT)
    Q_PROPERTY(double rowMinimumHeight READ rowMinimumHeight CONSTANT)
    Q_PROPERTY(double rowHorizontalPadding READ rowHorizontalPadding CONSTANT)
    Q_PROPERTY(double rowVerticalPadding READ rowVerticalPadding CONSTANT)
    Q_PROPERTY(double rowLineSpacing READ rowLineSpacing CONSTANT)
    Q_PROPERTY(double rowCaptionSpacing READ rowCaptionSpacing CONSTANT)
    Q_PROPERTY(double rowTitleSpacing READ rowTitleSpacing CONSTANT)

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
    QColor glowCentre() const { return CompanionStyle::glowCentre(); }
    QColor glowMiddle() const { return CompanionStyle::glowMiddle(); }
    double glowHeight() const { return CompanionStyle::glowHeight; }
    double glowEndRadius() const { return CompanionStyle::glowEndRadius; }
    QColor divider() const { return CompanionStyle::divider(); }
    double groupCornerRadius() const { return CompanionStyle::groupCornerRadius; }
    double groupBorderWidth() const { return CompanionStyle::groupBorderWidth; }
    QColor groupFill() const { return CompanionStyle::groupFill(); }
    QColor groupBorder() const { return CompanionStyle::groupBorder(); }
    QColor separator() const { return CompanionStyle::separator(); }
    QColor errorText() const { return CompanionStyle::errorText(); }
    double pageFontSize() const { return CompanionStyle::pageFontSize; }
    double buttonHeight() const { return CompanionButtonStyle::height; }
    double buttonSidePadding() const { return CompanionButtonStyle::sidePadding; }
    double buttonFontSize() const { return CompanionButtonStyle::fontSize; }
    double buttonShadowRadius() const { return CompanionButtonStyle::shadowRadius; }
    double buttonShadowOffsetY() const { return CompanionButtonStyle::shadowOffsetY; }
    double pickerFontSize() const { return CompanionPicker::fontSize; }
    double pickerSpacing() const { return CompanionPicker::segmentSpacing; }
    double pickerPadding() const { return CompanionPicker::trackPadding; }
    QColor pickerTrackFill() const { return CompanionPicker::trackFill(); }
    QColor pickerTrackBorder() const { return CompanionPicker::trackBorder(); }
    QColor pickerLitBorder() const { return CompanionPicker::litBorder(); }
    QColor pickerLitShadow() const { return CompanionPicker::litShadow(); }
    double pickerLitShadowRadius() const { return CompanionPicker::litShadowRadius; }
    QVariantList pickerCurve() const {
        const auto& c = CompanionPicker::curve;
        // QML's bezier easing ends each curve at (1, 1) explicitly.
        return {c[0], c[1], c[2], c[3], 1.0, 1.0};
    }
    double rowTitleFontSize() const { return SettingsRow::titleFontSize; }
    double rowDetailFontSize() const { return SettingsRow::detailFontSize; }
    double rowCaptionFontSize() const { return SettingsRow::captionFontSize; }
    QColor rowTitleColor() const { return SettingsRow::titleColor(); }
    QColor rowDetailColor() const { return SettingsRow::detailColor(); }
    double rowMinimumHeight() const { return SettingsRow::minimumHeight; }
    double rowHorizontalPadding() const { return SettingsRow::horizontalPadding; }
    double rowVerticalPadding() const { return SettingsRow::verticalPadding; }
    double rowLineSpacing() const { return SettingsRow::lineSpacing; }
    double rowCaptionSpacing() const { return SettingsRow::captionSpacing; }
    double rowTitleSpacing() const { return SettingsRow::titleSpacing; }
};

// Registers "Companion" in the Kivo QML module once per process.
void registerCompanionQmlTypes();

} // namespace kivo
