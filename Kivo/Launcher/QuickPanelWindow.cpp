#include "Kivo/Launcher/QuickPanelWindow.h"

#include "Kivo/Launcher/QmlTypes.h"
#include "Kivo/Panel/LauncherPanel.h"
#include "Kivo/Panel/PanelLog.h"
#include "Kivo/Panel/TransparentView.h"

#include <QQuickItem>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QStyleHints>
#include <QQmlEngine>
#include <cmath>

namespace kivo {

namespace {

int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

} // namespace

QuickPanelWindow::QuickPanelWindow(const QUrl& source) : QuickPanelWindow(PanelContent{}, source) {}

QuickPanelWindow::QuickPanelWindow(PanelContent content, const QUrl& source)
    : QuickPanelWindow(std::move(content), PanelEngine{}, source) {}

void PanelEngine::answerLoader() const {
    // Qt's QML thread posts what it asks of the main thread as user events; nothing of ours does.
    if (loading) QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
}

PanelEngine QuickPanelWindow::startEngine(const QUrl& source) {
    registerQmlTypes();
    PanelEngine started;
    started.engine = std::make_unique<QQmlEngine>();
    started.loading = std::make_unique<QQmlComponent>(started.engine.get(), source, QQmlComponent::Asynchronous);
    return started;
}

QuickPanelWindow::QuickPanelWindow(PanelContent content, PanelEngine engine, const QUrl& source)
    : content_(std::move(content)), engine_(std::move(engine.engine)) {
    registerQmlTypes();
    // Transparency needs an alpha channel in every window the scene graph creates.
    QQuickWindow::setDefaultAlphaBuffer(true);
    view_ = engine_ ? std::make_unique<QQuickView>(engine_.get(), nullptr) : std::make_unique<QQuickView>();
    makeTransparentView(*view_, windowFlags);
    view_->installEventFilter(this);
    if (content_.prepareEngine) content_.prepareEngine(*view_->engine());
    QVariantMap properties = content_.properties;
    properties.insert(QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject*>(this)));
    view_->setInitialProperties(properties);
    // Waits for the compiling a given engine started, if it has not finished.
    view_->setSource(source);
    engine.loading.reset();

    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        apply(VisibilityAnimation::interpolated(fadeShape_.from, fadeShape_.to, progress.toDouble()));
    });
    resize_.setDuration(milliseconds(resizeDuration));
    resize_.setEasingCurve(VisibilityAnimation::easing(VisibilityAnimation::Curve::easeOut));
    connect(&resize_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& geometry) { view_->setGeometry(geometry.toRect()); });
    // A window hidden by anything but orderOut() shows here without "ordered out" before it.
    connect(view_.get(), &QWindow::visibleChanged, this,
            [](bool visible) { qCDebug(panelLog) << "window" << (visible ? "visible" : "hidden"); });
    connect(view_.get(), &QWindow::windowStateChanged, this,
            [](Qt::WindowState state) { qCDebug(panelLog) << "window state" << state; });
    connect(view_.get(), &QWindow::activeChanged, this,
            [this] { qCDebug(panelLog) << "Qt: window" << (view_->isActive() ? "active" : "inactive"); });
    connect(view_.get(), &QWindow::widthChanged, this, &QuickPanelWindow::updateMask);
    connect(view_.get(), &QWindow::heightChanged, this, &QuickPanelWindow::updateMask);
}

void QuickPanelWindow::updateMask() {
    if (composited_) {
        if (!view_->mask().isEmpty()) view_->setMask(QRegion());
        return;
    }
    const double inset = margin();
    const QRectF surface(inset, inset, view_->width() - 2 * inset, view_->height() - 2 * inset);
    view_->setMask(surface.isEmpty() ? QRegion() : PanelSurface().outline(surface));
}

QuickPanelWindow::~QuickPanelWindow() {
    fade_.stop();
    resize_.stop();
    view_->removeEventFilter(this);
    // The view outlives the watch, and may still draw.
    QObject::disconnect(view_.get(), &QQuickWindow::frameSwapped, this, nullptr);
}

double QuickPanelWindow::margin() const { return LauncherPanel::margin; }

void QuickPanelWindow::startUserMove() {
    // Called while the press is delivered: a window move started now would make the window
    // manager grab the keyboard for a mere click.
    if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) movePress_ = lastPress_;
}

void QuickPanelWindow::pointerMoved(QPointF point, QPointF global) {
    if (followOffset_) {
        view_->setPosition((global - *followOffset_).toPoint());
        return;
    }
    if (!movePress_ || (point - *movePress_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    const QPointF pressed = *std::exchange(movePress_, std::nullopt);
    userMove_ = true;
    if (willMoveByUser_) willMoveByUser_();
    const bool moving =
        content_.startWindowMove ? content_.startWindowMove(*view_, pressed) : view_->startSystemMove();
    if (moving) return;
    // The point pressed stays under the pointer from here on.
    followOffset_ = pressed;
    view_->setPosition((global - pressed).toPoint());
}

void QuickPanelWindow::reportContentHeight(double height, bool animated) {
    if (content_.onHeightChange) content_.onHeightChange(height, animated);
}

bool QuickPanelWindow::isVisible() const { return view_->isVisible(); }

QRect QuickPanelWindow::geometry() const {
    QRect geometry = view_->geometry();
    if (shownAt_) geometry.moveTopLeft(*shownAt_);
    return geometry;
}

QRectF QuickPanelWindow::frame() const {
    // While a resize runs the window is already where it is going.
    const QRect geometry = resize_.state() == QAbstractAnimation::Running ? resize_.endValue().toRect()
                                                                         : this->geometry();
    return screens_.flipped(QRectF(geometry));
}

void QuickPanelWindow::setFrame(const QRectF& frame, bool animated) {
    const QRect target = screens_.flipped(frame).toRect();
    resize_.stop();
    const QRect start = geometry();
    if (shownAt_) shownAt_ = target.topLeft();
    userMove_ = false;
    if (!animated) {
        view_->setGeometry(target);
        return;
    }
    resize_.setStartValue(start);
    resize_.setEndValue(target);
    resize_.start();
}

void QuickPanelWindow::makeKeyAndOrderFront() {
    // A compositor may have started or stopped since the last showing.
    const bool composited = !content_.compositing || content_.compositing();
    if (composited != composited_) {
        composited_ = composited;
        emit compositedChanged();
    }
    const bool fromHidden = !view_->isVisible();
    if (fromHidden) {
        awaitsShowing_ = true;
        // Before the window takes the focus.
        focusReturn_ = content_.noteFocus ? content_.noteFocus(view_->winId()) : WindowFocusReturn{};
        shownAt_ = view_->position();
        keyboardGrabbed_ = lossHeld_ = false;
        if (content_.watchFocus) {
            if (!focusWatch_)
                focusWatch_ = content_.watchFocus(view_->winId(), [this](WindowFocusEvent event) { focusChanged(event); });
            focusedSinceShown_ = false;
        }
        if (content_.watchShowing && !showingWatch_) {
            showingWatch_ = content_.watchShowing(view_->winId(), [this](Clock::TimePoint shownAt) {
                if (std::exchange(awaitsShowing_, false) && didShow_) didShow_(shownAt);
            });
            // The panel is there once it has faded in: its first frames are all but transparent.
            // On this thread: a frame drawn on the render thread is marked once this one hears of it.
            QObject::connect(view_.get(), &QQuickWindow::frameSwapped, this, [this] {
                if (awaitsShowing_ && fade_.state() != QAbstractAnimation::Running) showingWatch_->framePresented();
            });
        }
        if (showingWatch_) showingWatch_->showing();
    } else if (focusWatch_ && content_.holdsFocus) {
        // Brought back while still on screen, as during the fade-out: a loss Qt tells from now on
        // may be the last showing's, told late, such as that of the focus handed back as it began
        // to hide. This showing has the focus if the window still holds it, else once the window
        // system gives it.
        const bool takenBack = focusReturn_.takeBack();
        focusedSinceShown_ = !takenBack && content_.holdsFocus(view_->winId());
        qCDebug(panelLog) << "shown again while on screen:"
                          << (takenBack            ? "took back the focus it had handed back"
                              : focusedSinceShown_ ? "the window system says it holds the focus"
                                                   : "the window system says it does not hold the focus");
        if (!focusedSinceShown_) keyboardGrabbed_ = lossHeld_ = false;
    }
    view_->show();
    caretBlink_.wake();
    // Once the native window exists: a mask given before it may never reach the window system.
    updateMask();
    view_->raise();
    view_->requestActivate();
}

void QuickPanelWindow::orderOut() {
    qCDebug(panelLog) << "window ordered out";
    awaitsShowing_ = false;
    caretBlink_.stop();
    shownAt_.reset();
    movePress_.reset();
    followOffset_.reset();
    userMove_ = false;
    view_->hide();
}

void QuickPanelWindow::setIgnoresMouseEvents(bool ignores) { view_->setFlag(Qt::WindowTransparentForInput, ignores); }

bool QuickPanelWindow::hasPresentationLayer() const {
    return view_->status() == QQuickView::Ready && view_->rootObject() != nullptr;
}

void QuickPanelWindow::setAppearance(const PanelAppearance& appearance) {
    fade_.stop();
    apply(appearance);
}

void QuickPanelWindow::animateAppearance(const VisibilityAnimation& animation) {
    fade_.stop();
    fadeShape_ = animation;
    fade_.setDuration(milliseconds(animation.duration.count()));
    fade_.setEasingCurve(VisibilityAnimation::easing(animation.curve));
    apply(animation.from);
    fade_.start();
}

bool QuickPanelWindow::isLeftMouseButtonDown() const {
    // A window manager moving the window holds the pointer: Qt sees no release, and the window
    // hears of its new place only once the button is up. The move lasts until Kivo places the
    // window itself.
    return userMove_ || QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void QuickPanelWindow::observeMoves(std::function<void()> willMoveByUser, std::function<void()> didMove) {
    willMoveByUser_ = std::move(willMoveByUser);
    didMove_ = std::move(didMove);
}

bool QuickPanelWindow::isKeyWindow() const { return view_->isActive(); }

void QuickPanelWindow::returnFocus() {
    const bool handed = focusReturn_.handBack();
    qCDebug(panelLog) << (handed ? "handed the focus back to the window it took it from"
                                 : "no focus to hand back: not the panel's, or no window to take it");
}

void QuickPanelWindow::observeKey(std::function<void()> didResignKey) { didResignKey_ = std::move(didResignKey); }

void QuickPanelWindow::observeKeyPresses(KeyObserver keyPressed) { keyPressed_ = std::move(keyPressed); }

namespace {

// The panel's text fields are TextInputs (the search fields of both contents).
QQuickItem* textField(QQuickItem* item) { return item && item->inherits("QQuickTextInput") ? item : nullptr; }

} // namespace

std::optional<PanelWindow::FieldFocus> QuickPanelWindow::focusedField() const {
    QQuickItem* field = textField(view_->activeFocusItem());
    if (!field) return std::nullopt;
    const int start = field->property("selectionStart").toInt();
    const int end = field->property("selectionEnd").toInt();
    return FieldFocus{.length = static_cast<int>(field->property("text").toString().size()),
                      .selection = {start, end - start},
                      .markedText = !field->property("preeditText").toString().isEmpty()};
}

bool QuickPanelWindow::focusWindowItself() {
    QQuickItem* field = textField(view_->activeFocusItem());
    QQuickItem* root = view_->rootObject();
    if (!field || !root) return false;
    // The root item handles no keys: a press it gets has already passed the key observer.
    root->forceActiveFocus(Qt::OtherFocusReason);
    if (view_->activeFocusItem() != root) return false;
    focusTakenFrom_ = field;
    return true;
}

bool QuickPanelWindow::windowItselfHasFocus() const {
    return view_->rootObject() && view_->activeFocusItem() == view_->rootObject();
}

bool QuickPanelWindow::focusField() {
    QPointer<QQuickItem> field = std::exchange(focusTakenFrom_, nullptr);
    if (!field || !field->isVisible()) return false;
    field->forceActiveFocus(Qt::OtherFocusReason);
    return field->hasActiveFocus();
}

void QuickPanelWindow::selectInFocusedField(const FieldSelection& selection) {
    if (QQuickItem* field = textField(view_->activeFocusItem()))
        QMetaObject::invokeMethod(field, "select", Q_ARG(int, selection.location),
                                  Q_ARG(int, selection.location + selection.length));
}

bool QuickPanelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.get() && event->type() == QEvent::KeyPress) caretBlink_.wake();
    if (watched == view_.get() && event->type() == QEvent::KeyPress && keyPressed_) {
        PanelKeyRouter::Focus focus;
        // The search field is the one text input of the panel.
        const std::optional<FieldFocus> field = focusedField();
        focus.inSearchField = field.has_value();
        if (field) {
            focus.markedText = field->markedText;
            focus.fieldLength = field->length;
            focus.selectionLength = field->selection.length;
        }
        if (keyPressed_(*static_cast<QKeyEvent*>(event), focus)) return true;
    }
    // Qt exposes a window as soon as it is mapped, which inside a window manager's frame is before
    // it is on screen, and before anything is drawn; a watch of the window system knows better.
    if (watched == view_.get() && event->type() == QEvent::Expose && view_->isExposed() != exposed_) {
        exposed_ = view_->isExposed();
        qCDebug(panelLog) << "window" << (exposed_ ? "exposed" : "no longer exposed");
    }
    if (watched == view_.get() && event->type() == QEvent::Expose && view_->isExposed() && !showingWatch_ &&
        std::exchange(awaitsShowing_, false) && didShow_)
        didShow_(std::nullopt);
    if (watched == view_.get() && event->type() == QEvent::Move) {
        if (view_->isExposed()) shownAt_.reset();
        if (didMove_) didMove_();
    }
    if (watched == view_.get() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) lastPress_ = press->position();
    }
    if (watched == view_.get() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons().testFlag(Qt::LeftButton))
            pointerMoved(move->position(), move->globalPosition());
    }
    if (watched == view_.get() && event->type() == QEvent::MouseButtonRelease) {
        movePress_.reset();
        followOffset_.reset();
    }
    if (watched == view_.get() && event->type() == QEvent::FocusOut) {
        if (!focusedSinceShown_) {
            qCDebug(panelLog) << "Qt: focus out, of an earlier showing: ignored";
        } else if (keyboardGrabbed_) {
            qCDebug(panelLog) << "Qt: focus out during a keyboard grab: held";
            lossHeld_ = true;
        } else {
            qCDebug(panelLog) << "Qt: focus out";
            resignKey();
        }
    }
    return QObject::eventFilter(watched, event);
}

void QuickPanelWindow::focusChanged(WindowFocusEvent event) {
    qCDebug(panelLog) << "window system: focus"
                      << (event == WindowFocusEvent::gained    ? "gained"
                          : event == WindowFocusEvent::grabbed ? "grabbed by another client"
                                                               : "lost");
    switch (event) {
    case WindowFocusEvent::gained:
        focusedSinceShown_ = true;
        keyboardGrabbed_ = lossHeld_ = false;
        break;
    case WindowFocusEvent::grabbed: keyboardGrabbed_ = true; break;
    case WindowFocusEvent::lost:
        keyboardGrabbed_ = false;
        // The focus moved on during the grab: the loss Qt told of meanwhile was a real one.
        if (std::exchange(lossHeld_, false)) resignKey();
        break;
    }
}

void QuickPanelWindow::resignKey() {
    if (didResignKey_) didResignKey_();
}

void QuickPanelWindow::apply(const PanelAppearance& appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    emit appearanceChanged();
}

} // namespace kivo
