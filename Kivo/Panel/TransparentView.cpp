/*
 * Gives the view a transparent clear colour and an 8-bit alpha buffer. Without the alpha buffer,
 * the transparent colour has nothing to show through.
 */
#include "Kivo/Panel/TransparentView.h"

#include <QSurfaceFormat>

namespace kivo {

void makeTransparentView(QQuickView& view, Qt::WindowFlags flags) {
    view.setFlags(flags);
    view.setColor(Qt::transparent);
    QSurfaceFormat format = view.format();
    format.setAlphaBufferSize(8);
    view.setFormat(format);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setTitle(QStringLiteral("Kivo"));
}

} // namespace kivo
