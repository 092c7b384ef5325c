#include "Kivo/ClipboardView/ClipboardViewValues.h"

#include "Kivo/ClipboardView/ClipboardView.h"

#include <QQmlEngine>

namespace kivo {

void registerClipboardQmlTypes() {
    constexpr const char* uri = "Kivo";
    const QString madeInCpp = QStringLiteral("made by the app");
    // Named apart from ClipboardView.qml, the frame that draws it.
    qmlRegisterUncreatableType<ClipboardView>(uri, 1, 0, "ClipboardPresenter", madeInCpp);
    qmlRegisterUncreatableType<ClipboardFilterSwitcher>(uri, 1, 0, "ClipboardFilterSwitcher", madeInCpp);
    qmlRegisterUncreatableMetaObject(ClipboardFrameShows::staticMetaObject, uri, 1, 0, "ClipboardFrameShows", madeInCpp);
    qmlRegisterUncreatableMetaObject(ClipboardPane::staticMetaObject, uri, 1, 0, "ClipboardPane", madeInCpp);
    qmlRegisterUncreatableMetaObject(ClipboardFooterBarState::staticMetaObject, uri, 1, 0, "ClipboardFooterBarState",
                                     madeInCpp);
    qmlRegisterUncreatableMetaObject(ClipboardRowLook::staticMetaObject, uri, 1, 0, "ClipboardRowLook", madeInCpp);
}

} // namespace kivo
