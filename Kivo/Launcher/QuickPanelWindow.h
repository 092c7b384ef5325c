#pragma once
// The launcher panel's real window: a frameless, always-on-top tool window with a transparent
// background, whose QML content draws the panel surface inside the transparent margin. The
// fade and glide are properties the QML root binds to; frame changes are converted from the
// panel's y-up coordinates to Qt's.
#include "Kivo/Launcher/CaretBlink.h"
#include "Kivo/Panel/PanelContent.h"
#include "Kivo/Panel/PanelSurface.h"
#include "Kivo/Panel/PanelWindow.h"
#include "Platform/Qt/QtScreens.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRect>
#include <QUrl>
#include <QVariantAnimation>
#include <memory>
#include <optional>

namespace kivo {

// A QML engine already compiling the panel's content on Qt's loader thread, made early in the
// launch so the compiling overlaps the launch's other work; the panel's window takes it.
struct PanelEngine {
    // The loader thread asks the main thread to take each module the content imports and waits
    // for it: a launch still making the app answers between its steps, before its event loop runs.
    void answerLoader() const;

    std::unique_ptr<QQmlEngine> engine;
    // Holds the compiled content in the engine until the window has made it.
    std::unique_ptr<QQmlComponent> loading;
};

class QuickPanelWindow final : public QObject, public PanelWindow {
    Q_OBJECT
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY appearanceChanged)
    // Vertical offset of the content from its resting place in points, y up.
    Q_PROPERTY(double contentOffset READ contentOffset NOTIFY appearanceChanged)
    Q_PROPERTY(double margin READ margin CONSTANT)
    // The surface drawn inside the margin: its corners and rim.
    Q_PROPERTY(kivo::PanelSurface surface READ surface CONSTANT)
    // A compositor blends the window with the desktop. Without one the window is cut to the
    // surface's outline and the surface drawn opaque, so no black margin or shadow shows.
    Q_PROPERTY(bool composited READ composited NOTIFY compositedChanged)
    // Read again with every change of the appearance, so each showing sees the current setting.
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY appearanceChanged)

public:
    static constexpr const char* defaultSource = "qrc:/qt/qml/Kivo/qml/LauncherPanel.qml";
    static constexpr Qt::WindowFlags windowFlags =
        Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool;

    explicit QuickPanelWindow(const QUrl& source = QUrl(QString::fromLatin1(defaultSource)));
    explicit QuickPanelWindow(PanelContent content, const QUrl& source = QUrl(QString::fromLatin1(defaultSource)));
    // On an engine startEngine() made for the same source.
    QuickPanelWindow(PanelContent content, PanelEngine engine,
                     const QUrl& source = QUrl(QString::fromLatin1(defaultSource)));
    ~QuickPanelWindow() override;

    // Starts compiling `source` on a new engine, to be given to a window later.
    static PanelEngine startEngine(const QUrl& source = QUrl(QString::fromLatin1(defaultSource)));

    QQuickView& view() { return *view_; }
    const CaretBlink& caretBlink() const { return caretBlink_; }
    double contentOpacity() const { return appearance_.opacity; }
    double contentOffset() const { return appearance_.offset; }
    double margin() const;
    PanelSurface surface() const { return PanelSurface(); }
    bool composited() const { return composited_; }
    bool reduceMotion() const { return content_.accessibility && content_.accessibility->reduceMotion(); }

    // A press on the background or a drag handle: once the pointer has moved a drag's distance
    // with the button held, the window manager moves the window (or the window follows the
    // pointer itself where no window manager moves windows). A click moves nothing.
    Q_INVOKABLE void startUserMove();
    // The content's height changed: passed on to the content's height callback.
    Q_INVOKABLE void reportContentHeight(double height, bool animated);

    bool isVisible() const override;
    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool animated) override;
    void makeKeyAndOrderFront() override;
    void orderOut() override;
    void setIgnoresMouseEvents(bool ignores) override;
    bool hasPresentationLayer() const override;
    void setAppearance(const PanelAppearance& appearance) override;
    void animateAppearance(const VisibilityAnimation& animation) override;
    bool isLeftMouseButtonDown() const override;
    void observeMoves(std::function<void()> willMoveByUser, std::function<void()> didMove) override;
    bool isKeyWindow() const override;
    void returnFocus() override;
    void observeKey(std::function<void()> didResignKey) override;
    void observeShown(ShownObserver didShow) override { didShow_ = std::move(didShow); }
    void observeKeyPresses(KeyObserver keyPressed) override;
    std::optional<FieldFocus> focusedField() const override;
    bool focusWindowItself() override;
    bool windowItselfHasFocus() const override;
    bool focusField() override;
    void selectInFocusedField(const FieldSelection& selection) override;

signals:
    void appearanceChanged();
    void compositedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const PanelAppearance& appearance);
    void focusChanged(WindowFocusEvent event);
    void resignKey();
    // A press that may move the window: the pointer moved to `point` (in the window).
    void pointerMoved(QPointF point, QPointF global);
    void updateMask();
    // The view's geometry, at the place it was shown at while the window manager places it.
    QRect geometry() const;

    PanelContent content_;
    QtScreens screens_;
    // A given engine, which the view does not own; outlives the view.
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickView> view_;
    QVariantAnimation fade_;
    VisibilityAnimation fadeShape_;
    QVariantAnimation resize_;
    PanelAppearance appearance_;
    std::function<void()> willMoveByUser_;
    std::function<void()> didMove_;
    std::function<void()> didResignKey_;
    ShownObserver didShow_;
    // Shown from hidden, and not yet told on screen since.
    bool awaitsShowing_ = false;
    // What Qt last said of the window's exposure, for the panel's log.
    bool exposed_ = false;
    KeyObserver keyPressed_;
    // The text field focusWindowItself() took the focus from.
    QPointer<QQuickItem> focusTakenFrom_;
    // Where a hidden window was shown, until the window system reports a move of the window on
    // screen. A reparenting window manager (openbox) first takes the window into a frame in the
    // screen's corner and moves the frame to the window's place only afterwards; Qt may read the
    // window's place in between, and a resize from there would move the panel to the corner.
    std::optional<QPoint> shownAt_;
    // Whether the window system gave this showing the focus. Qt reports a loss a moment after it
    // happened, so a window hidden and shown again at once may hear of the earlier showing's
    // loss (openbox handing the focus back on the hide) only after it is shown again.
    bool focusedSinceShown_ = true;
    // Another client grabbed the keyboard while the focus stays here: a window manager moving the
    // window. Qt's loss meanwhile is held, and counts only if the focus moves on before the grab ends.
    bool keyboardGrabbed_ = false;
    bool lossHeld_ = false;
    std::shared_ptr<void> focusWatch_;
    // The focus this showing took, to hand back as the panel starts to hide.
    WindowFocusReturn focusReturn_;
    std::unique_ptr<WindowShowingWatch> showingWatch_;
    // Where the left button last went down in the window.
    QPointF lastPress_;
    // A press that moves the window once dragged: where it went down, until the move starts or
    // the button is let go.
    std::optional<QPointF> movePress_;
    // The window follows the pointer itself, at this offset from it, until the button is let go.
    std::optional<QPointF> followOffset_;
    // The user moved the window since Kivo last placed it.
    bool userMove_ = false;
    bool composited_ = true;
    CaretBlink caretBlink_;
};

} // namespace kivo
