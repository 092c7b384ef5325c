#pragma once
// The welcome overlay's real window: a transparent, frameless window over the whole display
// that the window manager leaves alone (so it shows on every workspace and above full-screen
// windows), takes no focus and lets every click through. Its QML content binds to the view.
#include "Kivo/Shell/WelcomeWindow.h"

#include <QQuickView>
#include <QUrl>
#include <memory>

namespace kivo {

class QuickWelcomeWindow final : public WelcomeWindow {
public:
    static constexpr const char* defaultSource = "qrc:/qt/qml/Kivo/qml/WelcomeGlow.qml";
    static constexpr Qt::WindowFlags windowFlags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                   Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                                                   Qt::WindowDoesNotAcceptFocus | Qt::Tool;

    explicit QuickWelcomeWindow(const QUrl& source = QUrl(QString::fromLatin1(defaultSource)));
    ~QuickWelcomeWindow() override;

    void show(const QRectF& frame, WelcomeGlowView& view) override;
    void orderOut() override;

    QQuickView& view() { return *view_; }
    // The QML content loaded; a window without it shows nothing, which is all it can do.
    bool hasContent() const { return view_->status() == QQuickView::Ready && view_->rootObject() != nullptr; }

private:
    QUrl source_;
    std::unique_ptr<QQuickView> view_;
};

} // namespace kivo
