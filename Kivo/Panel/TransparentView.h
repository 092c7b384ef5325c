#pragma once
// Sets up a QML view as one of Kivo's see-through windows: the given flags, no background,
// an alpha channel, the root item sized to the window.
#include <QQuickView>

namespace kivo {

void makeTransparentView(QQuickView& view, Qt::WindowFlags flags);

} // namespace kivo
