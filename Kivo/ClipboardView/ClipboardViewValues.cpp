/*
 * Builds the fixed look values the clipboard history's QML reads, and registers the presenter, its
 * parts and the value gadgets with the QML engine under the "Kivo" module, version 1.0. Every
 * registration is uncreatable, so QML can read these types and their enums but never construct
 * them, and an attempt reports the given reason. registerClipboardQmlTypes has to run before any
 * QML that names these types is loaded.
 */
#include "Kivo/ClipboardView/ClipboardViewValues.h"

#include "Kivo/ClipboardView/ClipboardView.h"

#include <QQmlEngine>

namespace kivo {

namespace {

// Passes the explicit length, so the view need not be null-terminated and its bytes are read as
// UTF-8.
QString lookText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// The two colours are fixed sRGB fractions; the four texts are copied from ClipboardFrame's
// constants each time a look is constructed.
ClipboardViewLook::ClipboardViewLook()
    : accent(QColor::fromRgbF(0.40f, 0.82f, 0.74f)), highlight(QColor::fromRgbF(0.62f, 0.95f, 0.86f)),
      onboardingTitle(lookText(ClipboardFrame::onboardingTitle)), onboardingText(lookText(ClipboardFrame::onboardingText)),
      turnOnTitle(lookText(ClipboardFrame::turnOnTitle)), settingsTitle(lookText(ClipboardFrame::settingsTitle)) {}

void registerClipboardQmlTypes() {
    constexpr const char* uri = "Kivo";
    const QString madeInCpp = QStringLiteral("made by the app");
    // Named apart from ClipboardView.qml, the frame that draws it.
    qmlRegisterUncreatableType<ClipboardView>(uri, 1, 0, "ClipboardPresenter", madeInCpp);
    qmlRegisterUncreatableType<ClipboardViewList>(uri, 1, 0, "ClipboardViewList", madeInCpp);
    qmlRegisterUncreatableType<ClipboardViewPanes>(uri, 1, 0, "ClipboardViewPanes", madeInCpp);
    qmlRegisterUncreatableType<ClipboardFilterSwitcher>(uri, 1, 0, "ClipboardFilterSwitcher", madeInCpp);
    // These gadgets are registered by meta-object, not as types, so QML reaches their enums by
    // name, such as ClipboardFrameShows.History.
    qmlRegisterUncreatableMetaObject(ClipboardFrameShows::staticMetaObject, uri, 1, 0, "ClipboardFrameShows", madeInCpp);
    qmlRegisterUncreatableMetaObject(ClipboardPane::staticMetaObject, uri, 1, 0, "ClipboardPane", madeInCpp);
    qmlRegisterUncreatableMetaObject(ClipboardFooterBarState::staticMetaObject, uri, 1, 0, "ClipboardFooterBarState",
                                     madeInCpp);
    qmlRegisterUncreatableMetaObject(ClipboardRowLook::staticMetaObject, uri, 1, 0, "ClipboardRowLook", madeInCpp);
}

} // namespace kivo
