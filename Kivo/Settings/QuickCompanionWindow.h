#pragma once
// The settings window on the desktop: a normal decorated top-level window, closable and
// minimizable but not resizable, whose QML content is CompanionView.qml. The close button and
// key presses go to the window's owner; closing only hides it.
#include "Kivo/Settings/CompanionView.h"
#include "Kivo/Settings/CompanionWindowHost.h"

#include <QIcon>
#include <QObject>
#include <QQuickView>
#include <QUrl>
#include <functional>
#include <memory>

namespace kivo {

class QuickCompanionWindow final : public QObject, public CompanionWindowHost {
    Q_OBJECT

public:
    static constexpr const char* defaultSource = "qrc:/qt/qml/Kivo/qml/CompanionView.qml";
    // The QML content shows the app's icon from here, as "image://kivoapp/icon".
    static constexpr const char* iconProviderName = "kivoapp";

    QuickCompanionWindow(CompanionView& view, std::function<QIcon()> appIcon,
                         const QUrl& source = QUrl(QString::fromLatin1(defaultSource)));
    ~QuickCompanionWindow() override;

    QQuickView& quickView() { return *view_; }
    bool hasContent() const { return view_->status() == QQuickView::Ready && view_->rootObject() != nullptr; }
    // Starts a window move driven by the window manager, as a press on the background asks.
    Q_INVOKABLE void startUserMove();

    bool isVisible() const override { return view_->isVisible(); }
    bool isMiniaturized() const override { return view_->windowStates().testFlag(Qt::WindowMinimized); }
    void deminiaturize() override;
    void makeKeyAndOrderFront() override;
    void orderOut() override { view_->hide(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Passes the window's and the app's focus changes, minimizing and layout changes on.
    void followDesktop();

    class OtherWindowsClosing;

    std::unique_ptr<QQuickView> view_;
    std::unique_ptr<OtherWindowsClosing> otherWindows_;
};

} // namespace kivo
