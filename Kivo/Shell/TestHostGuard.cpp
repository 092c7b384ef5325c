#include "Kivo/Shell/TestHostGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

namespace kivo {

bool TestHostGuard::requested(const std::optional<std::string>& environmentValue) { return environmentValue == "1"; }

bool TestHostGuard::swallows(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    // Modifier changes arrive as presses and releases of the modifier keys.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
        return true;
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
        // A drag, not a plain move of the pointer.
        return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
    default:
        return false;
    }
}

TestHostGuard::TestHostGuard(QObject* parent) : QObject(parent) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

bool TestHostGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!swallows(*event)) return QObject::eventFilter(watched, event);
    // An accepted override tells the shortcut map that the key is taken, so no shortcut fires
    // from a key whose press is swallowed next.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    return true;
}

} // namespace kivo
