/*
 * Drives a QQuickView as the welcome window: the constructor makes it transparent with the class's
 * window flags, show() hands the glow view to QML, loads the source, places and shows the window,
 * and orderOut() hides it.
 */
#include "Kivo/Shell/QuickWelcomeWindow.h"

#include "Aurora/AuroraTypes.h"
#include "Kivo/Panel/TransparentView.h"
#include "Kivo/Shell/WelcomeGlowView.h"
#include "Platform/Qt/QtScreens.h"

namespace kivo {

QuickWelcomeWindow::QuickWelcomeWindow(const QUrl& source) : source_(source), view_(std::make_unique<QQuickView>()) {
    registerAuroraTypes();
    makeTransparentView(*view_, windowFlags);
    // Shown like a notification: the app in front keeps its focus.
    view_->setProperty("_q_showWithoutActivating", true);
}

QuickWelcomeWindow::~QuickWelcomeWindow() = default;

void QuickWelcomeWindow::show(const QRectF& frame, WelcomeGlowView& view) {
    // Set before setSource(), which is the call that reads these initial properties.
    view_->setInitialProperties({{QStringLiteral("view"), QVariant::fromValue(static_cast<QObject*>(&view))}});
    view_->setSource(source_);
    view_->setGeometry(QtScreens().flipped(frame).toRect());
    view_->show();
}

void QuickWelcomeWindow::orderOut() { view_->hide(); }

} // namespace kivo
