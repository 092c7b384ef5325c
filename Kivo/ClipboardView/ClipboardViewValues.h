#pragma once
// The values the clipboard history's QML reads from its presenter: gadgets with named properties
// and enums for every choice, so that a misspelt name warns when the view loads instead of
// quietly reading as false. Enum keys are capitalised: QML reaches no others.
#include "Kivo/Keys/KeyHint.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kivo {

// The history's fixed colours and the onboarding's texts.
class ClipboardViewLook {
    Q_GADGET
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor highlight MEMBER highlight CONSTANT)
    Q_PROPERTY(QString onboardingTitle MEMBER onboardingTitle CONSTANT)
    Q_PROPERTY(QString onboardingText MEMBER onboardingText CONSTANT)
    Q_PROPERTY(QString turnOnTitle MEMBER turnOnTitle CONSTANT)
    Q_PROPERTY(QString settingsTitle MEMBER settingsTitle CONSTANT)

public:
    ClipboardViewLook();

    // sRGB, opacity 1.
    QColor accent;
    QColor highlight;
    QString onboardingTitle;
    QString onboardingText;
    QString turnOnTitle;
    QString settingsTitle;
};

// Which block the history's content area shows, and the header's trailing item.
class ClipboardFrameShows {
    Q_GADGET

public:
    enum class Content { Loading, Onboarding, EmptyList, Searching, History };
    Q_ENUM(Content)
    enum class Trailing { RenameBadge, NoTrailing, FilterSwitcher };
    Q_ENUM(Trailing)
};

// One file of a file entry in the detail pane.
class ClipboardPaneFile {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString folder MEMBER folder CONSTANT)

public:
    QString name;
    QString folder;
    friend bool operator==(const ClipboardPaneFile&, const ClipboardPaneFile&) = default;
};

// One line of the detail pane's facts; `icon` is the source of the app icon beside the value.
class ClipboardPaneFact {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)

public:
    QString label;
    QString value;
    QString icon;
    friend bool operator==(const ClipboardPaneFact&, const ClipboardPaneFact&) = default;
};

// The detail pane: what it shows, and for an entry the section its kind is drawn with. Texts a
// state does not show are empty.
class ClipboardPane {
    Q_GADGET
    Q_PROPERTY(kivo::ClipboardPane::Shows shows MEMBER shows CONSTANT)
    Q_PROPERTY(kivo::ClipboardPane::Section section MEMBER section CONSTANT)
    Q_PROPERTY(QString placeholder MEMBER placeholder CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(QString host MEMBER host CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool accentsText MEMBER accentsText CONSTANT)
    Q_PROPERTY(QString imageSource MEMBER imageSource CONSTANT)
    Q_PROPERTY(QStringList tiles MEMBER tiles CONSTANT)
    Q_PROPERTY(bool showsStrip MEMBER showsStrip CONSTANT)
    Q_PROPERTY(QString stripNote MEMBER stripNote CONSTANT)
    Q_PROPERTY(QString imageTextHeading MEMBER imageTextHeading CONSTANT)
    Q_PROPERTY(QString imageText MEMBER imageText CONSTANT)
    Q_PROPERTY(QString fileIcon MEMBER fileIcon CONSTANT)
    // ClipboardPaneFile values, the first files only; `moreFiles` counts the rest.
    Q_PROPERTY(QVariantList files MEMBER files CONSTANT)
    Q_PROPERTY(QString moreFiles MEMBER moreFiles CONSTANT)
    // ClipboardPaneFact values.
    Q_PROPERTY(QVariantList facts MEMBER facts CONSTANT)

public:
    enum class Shows { Nothing, Placeholder, CleanPreview, Entry };
    Q_ENUM(Shows)
    // The block that draws the content: the clean text and text-like kinds share the text block.
    enum class Section { NoSection, TextSection, ImageSection, FileSection };
    Q_ENUM(Section)

    Shows shows = Shows::Nothing;
    Section section = Section::NoSection;
    QString placeholder;
    QString badge;
    QString note;
    QString summary;
    QString host;
    QString text;
    // The text is drawn in the accent colour, as a link is.
    bool accentsText = false;
    QString imageSource;
    QStringList tiles;
    bool showsStrip = false;
    QString stripNote;
    QString imageTextHeading;
    QString imageText;
    QString fileIcon;
    QVariantList files;
    QString moreFiles;
    QVariantList facts;
    friend bool operator==(const ClipboardPane&, const ClipboardPane&) = default;
};

// One key hint of the footer and the command clicking it runs.
class ClipboardFooterHint {
    Q_GADGET
    Q_PROPERTY(kivo::KeyHint hint MEMBER hint CONSTANT)
    Q_PROPERTY(int command MEMBER command CONSTANT)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled CONSTANT)
    Q_PROPERTY(bool isButton MEMBER isButton CONSTANT)

public:
    KeyHint hint;
    int command = 0;
    bool isEnabled = true;
    bool isButton = true;
};

// The footer: the status with its tone and symbol, and the hints.
class ClipboardFooterBarState {
    Q_GADGET
    Q_PROPERTY(kivo::ClipboardFooterBarState::Tone tone MEMBER tone CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QString statusText MEMBER statusText CONSTANT)
    Q_PROPERTY(bool opensSettings MEMBER opensSettings CONSTANT)
    // ClipboardFooterHint values.
    Q_PROPERTY(QVariantList hints MEMBER hints CONSTANT)

public:
    // Hidden: no status shows. Accent: copied or selected. Paused: recording is off.
    enum class Tone { Hidden, Plain, Accent, Paused };
    Q_ENUM(Tone)

    Tone tone = Tone::Hidden;
    QString symbol;
    QString statusText;
    // A click on the status opens the clipboard settings.
    bool opensSettings = false;
    QVariantList hints;
};

// How a list item is drawn: a heading or a row, the row's background and its icon's look.
class ClipboardRowLook {
    Q_GADGET

public:
    enum class Item { Heading, Row };
    Q_ENUM(Item)
    enum class Background { NoBackground, Focused, Selected, Hovered };
    Q_ENUM(Background)
    enum class Icon { ThumbnailFit, ThumbnailFill, FileIcon, AppIcon, SymbolIcon };
    Q_ENUM(Icon)
};

// One scroll of a reveal: to the very top of the list, or to the item with the id `target`.
class ClipboardRevealStep {
    Q_GADGET
    Q_PROPERTY(QString target MEMBER target CONSTANT)
    Q_PROPERTY(bool toListTop MEMBER toListTop CONSTANT)
    Q_PROPERTY(bool anchorsTop MEMBER anchorsTop CONSTANT)

public:
    QString target;
    bool toListTop = false;
    bool anchorsTop = false;
};

// Registers the presenter and these values with the QML engine under the app's module.
void registerClipboardQmlTypes();

} // namespace kivo
