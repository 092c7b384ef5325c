/*
 * Groups the settings window's fixed measures and colours into Q_GADGET value types, one per drawn
 * part: glow, group box, button, picker and row. Each field is initialised from CompanionStyle,
 * CompanionButtonStyle, CompanionPicker or SettingsRow, so a value changed there changes here with
 * no edit. A group's colours are computed when it is built, so QML only ever reads plain QColor
 * and double members. Every property is CONSTANT, since nothing here changes after construction.
 */
#pragma once
// The settings window's measures and colours by the part of the window they draw, as values the
// "Companion" singleton hands to QML (`Companion.row.titleColor`).
#include "Kivo/Settings/CompanionButtonStyle.h"
#include "Kivo/Settings/CompanionPicker.h"
#include "Kivo/Settings/CompanionStyle.h"
#include "Kivo/Settings/SettingsRow.h"

#include <QColor>
#include <QObject>
#include <QVariantList>

namespace kivo {

// The accent glow at the top of the window.
class CompanionGlowTokens {
    // As a gadget, not a QObject, the struct travels by value, and QML reads its MEMBER properties
    // straight from the copy it is given.
    Q_GADGET
    Q_PROPERTY(QColor centre MEMBER centre CONSTANT)
    Q_PROPERTY(QColor middle MEMBER middle CONSTANT)
    Q_PROPERTY(double height MEMBER height CONSTANT)
    Q_PROPERTY(double endRadius MEMBER endRadius CONSTANT)

public:
    QColor centre = CompanionStyle::glowCentre();
    QColor middle = CompanionStyle::glowMiddle();
    // The glow's measures are copied as they stand; this struct does not interpret them.
    double height = CompanionStyle::glowHeight;
    double endRadius = CompanionStyle::glowEndRadius;
};

// The rounded box around a group of rows.
class CompanionGroupTokens {
    Q_GADGET
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius CONSTANT)
    Q_PROPERTY(double borderWidth MEMBER borderWidth CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)

public:
    // The fill, border and corner radius here are the same ones every settings page uses for its
    // group boxes.
    double cornerRadius = CompanionStyle::groupCornerRadius;
    double borderWidth = CompanionStyle::groupBorderWidth;
    QColor fill = CompanionStyle::groupFill();
    QColor border = CompanionStyle::groupBorder();
};

// The capsule buttons' fixed measures; their colours depend on the state (Companion.buttonLook).
class CompanionButtonTokens {
    Q_GADGET
    Q_PROPERTY(double height MEMBER height CONSTANT)
    Q_PROPERTY(double fontSize MEMBER fontSize CONSTANT)
    Q_PROPERTY(double shadowRadius MEMBER shadowRadius CONSTANT)
    Q_PROPERTY(double shadowOffsetY MEMBER shadowOffsetY CONSTANT)

public:
    // Only fixed measures live here; sidePadding is absent because buttonWidth adds it in C++, and
    // the colours and opacity depend on state, so they come from buttonLook.
    double height = CompanionButtonStyle::height;
    double fontSize = CompanionButtonStyle::fontSize;
    double shadowRadius = CompanionButtonStyle::shadowRadius;
    double shadowOffsetY = CompanionButtonStyle::shadowOffsetY;
};

// The segmented picker's track and lit capsule.
class CompanionPickerTokens {
    Q_GADGET
    Q_PROPERTY(double fontSize MEMBER fontSize CONSTANT)
    Q_PROPERTY(double spacing MEMBER spacing CONSTANT)
    Q_PROPERTY(double padding MEMBER padding CONSTANT)
    Q_PROPERTY(QColor trackFill MEMBER trackFill CONSTANT)
    Q_PROPERTY(QColor trackBorder MEMBER trackBorder CONSTANT)
    Q_PROPERTY(QColor litBorder MEMBER litBorder CONSTANT)
    Q_PROPERTY(QColor litShadow MEMBER litShadow CONSTANT)
    Q_PROPERTY(double litShadowRadius MEMBER litShadowRadius CONSTANT)
    // QML's bezier easing ends each curve at (1, 1) explicitly.
    Q_PROPERTY(QVariantList curve MEMBER curve CONSTANT)

public:
    // padding is the trackPadding that trackHeight adds twice, so a 30-high switcher sits in a
    // 36-high track.
    double fontSize = CompanionPicker::fontSize;
    double spacing = CompanionPicker::segmentSpacing;
    double padding = CompanionPicker::trackPadding;
    QColor trackFill = CompanionPicker::trackFill();
    QColor trackBorder = CompanionPicker::trackBorder();
    // The lit capsule's fill is absent because it depends on reduce transparency, so QML asks
    // pickerLitFillTop and pickerLitFillBottom for it.
    QColor litBorder = CompanionPicker::litBorder();
    QColor litShadow = CompanionPicker::litShadow();
    double litShadowRadius = CompanionPicker::litShadowRadius;
    // Six numbers: the two control points (0.2, 0.8) and (0.2, 1.0), then the end point (1, 1).
    QVariantList curve{CompanionPicker::curve[0], CompanionPicker::curve[1], CompanionPicker::curve[2],
                       CompanionPicker::curve[3], 1.0, 1.0};
};

// A settings row's texts and spacing.
class CompanionRowTokens {
    // A row's fonts, colours and spacing, for every row of every page.
    Q_GADGET
    Q_PROPERTY(double titleFontSize MEMBER titleFontSize CONSTANT)
    Q_PROPERTY(double detailFontSize MEMBER detailFontSize CONSTANT)
    Q_PROPERTY(double captionFontSize MEMBER captionFontSize CONSTANT)
    Q_PROPERTY(QColor titleColor MEMBER titleColor CONSTANT)
    Q_PROPERTY(QColor detailColor MEMBER detailColor CONSTANT)
    Q_PROPERTY(double minimumHeight MEMBER minimumHeight CONSTANT)
    Q_PROPERTY(double horizontalPadding MEMBER horizontalPadding CONSTANT)
    Q_PROPERTY(double verticalPadding MEMBER verticalPadding CONSTANT)
    Q_PROPERTY(double lineSpacing MEMBER lineSpacing CONSTANT)
    Q_PROPERTY(double captionSpacing MEMBER captionSpacing CONSTANT)
    Q_PROPERTY(double titleSpacing MEMBER titleSpacing CONSTANT)

public:
    // Every field copies a SettingsRow constant or colour, so a row's look is set in SettingsRow
    // and only mirrored here.
    double titleFontSize = SettingsRow::titleFontSize;
    double detailFontSize = SettingsRow::detailFontSize;
    double captionFontSize = SettingsRow::captionFontSize;
    QColor titleColor = SettingsRow::titleColor();
    QColor detailColor = SettingsRow::detailColor();
    double minimumHeight = SettingsRow::minimumHeight;
    double horizontalPadding = SettingsRow::horizontalPadding;
    double verticalPadding = SettingsRow::verticalPadding;
    double lineSpacing = SettingsRow::lineSpacing;
    double captionSpacing = SettingsRow::captionSpacing;
    double titleSpacing = SettingsRow::titleSpacing;
};

} // namespace kivo
