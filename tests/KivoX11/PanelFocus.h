#pragma once
// Whether the launcher's search field holds the keyboard: its window is active and the field has
// the focus inside it. Keys typed before then would go elsewhere.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace kivo::test {

inline bool searchFieldHasKeyboard() {
    const auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    return window && window->isActive() && window->activeFocusItem() &&
           window->activeFocusItem()->objectName() == QLatin1String("searchField");
}

} // namespace kivo::test
