#include "Kivo/Panel/LauncherPanel.h"

#include "Platform/Qt/QtGeometry.h"

#include "Kivo/Panel/LauncherPosition.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kivo {

LauncherPanel::LauncherPanel(Services services)
    : window_(services.window),
      scheduler_(services.scheduler),
      clock_(services.clock),
      accessibility_(services.accessibility),
      screens_(services.screens),
      defaults_(services.defaults) {
    window_.setFrame(QRectF(0, 0, width, initialHeight), false);
    window_.observeMoves([this] { willMoveByUser(); }, [this] { didMove(); });
    window_.observeKey([this] { resignKeyWindow(); });
    routeKeys();
}

LauncherPanel::~LauncherPanel() {
    if (visibilityCompletion_) scheduler_.cancel(visibilityCompletion_);
    if (focusCheck_) scheduler_.cancel(focusCheck_);
    window_.observeMoves({}, {});
    window_.observeKey({});
    window_.observeKeyPresses({});
}

void LauncherPanel::routeKeys() {
    // The slots are read when a key arrives, since the shell sets them after construction.
    routes_ = PanelKeyRouter::Callbacks{
        .emptyFieldBackspace = [this] { return onEmptyFieldBackspace(); },
        .copySelectedFilePath = [this] { return onCopySelectedFilePath(); },
        .copySelectedClipboard = [this] { return onCopySelectedClipboard(); },
        .copySelectedFile = [this] { return onCopySelectedFile(); },
        .clipboardKey = [this](const KeyEvent&) { return routedKey_ && onClipboardKey(*routedKey_); },
        .fileReturn = [this] { return onFileReturn(); },
        .showFileInFinder = [this] { return onShowFileInFinder(); },
        .previewRun = [this](bool alternate) { onPreviewRun(alternate); },
        .previewMove = [this](int rows) { onPreviewMove(rows); },
        .restoreSearchFocus = [this] { restoreSearchFocus(); },
        .collapseFieldSelection =
            [this] {
                if (const auto field = window_.focusedField())
                    window_.selectInFocusedField({field->selection.location + field->selection.length, 0});
            },
        .quit =
            [this] {
                onQuit();
                return true;
            },
    };
    window_.observeKeyPresses([this](const QKeyEvent& event, const PanelKeyRouter::Focus& given) {
        PanelKeyRouter::Focus focus = given;
        focus.routing = routesLauncherEvents && !isRequestingFileAccess;
        focus.inFileResults = isFocusInFileResults();
        routedKey_ = &event;
        const bool consumed = router_.keyPressed(KeyEvent::fromQt(event), focus);
        routedKey_ = nullptr;
        return consumed;
    });
}

namespace {

PanelKeyRouter::Focus outsideTextField(bool routing) {
    return {.routing = routing, .inSearchField = false, .markedText = false, .fieldLength = 0,
            .selectionLength = 0, .inFileResults = false};
}

} // namespace

bool LauncherPanel::handleFileCopyShortcut(const QKeyEvent& event) {
    return router_.handleFileCopyShortcut(KeyEvent::fromQt(event),
                                          outsideTextField(routesLauncherEvents && !isRequestingFileAccess));
}

bool LauncherPanel::handleClipboardKey(const QKeyEvent& event) {
    routedKey_ = &event;
    const bool consumed = router_.handleClipboardKey(KeyEvent::fromQt(event),
                                                     outsideTextField(routesLauncherEvents && !isRequestingFileAccess));
    routedKey_ = nullptr;
    return consumed;
}

void LauncherPanel::focusFileResults() {
    const std::optional<PanelWindow::FieldFocus> field = window_.focusedField();
    if (!field || field->markedText) return;
    searchSelection = field->selection;
    if (window_.focusWindowItself()) remembersSearchField_ = true;
}

void LauncherPanel::restoreSearchFocus() {
    if (!std::exchange(remembersSearchField_, false)) return;
    // Something else took the focus meanwhile; it keeps it.
    if (!window_.windowItselfHasFocus() || !window_.focusField()) return;
    const std::optional<PanelWindow::FieldFocus> field = window_.focusedField();
    if (!field) return;
    // The text may have changed since the selection was saved.
    const int location = std::min(searchSelection.location, field->length);
    window_.selectInFocusedField({location, std::min(searchSelection.length, field->length - location)});
}

void LauncherPanel::resignKeyWindow() {
    if (focusCheck_) scheduler_.cancel(focusCheck_);
    // The focus may be on its way to the preview or a dialog of ours; look once it has arrived.
    focusCheck_ = scheduler_.schedule(Seconds(0), [this] {
        focusCheck_ = {};
        checkFocusAfterTransition();
    });
}

void LauncherPanel::checkFocusAfterTransition() {
    if (!isPresented_ || isRequestingFileAccess || activeFileDragSource || window_.isKeyWindow()) return;
    if (previewPanel && previewPanel->isActive()) return;
    onResignKey();
}

void LauncherPanel::present() {
    if (pasteDismissal_) std::exchange(pasteDismissal_, nullptr)(false);

    const bool wasPresented = isPresented_;
    const bool wasVisible = window_.isVisible();
    trackingUserDrag_ = false;
    isPresented_ = true;
    window_.setIgnoresMouseEvents(false);
    // A content switch during the fade-out asked for a height that must not be lost.
    if (pendingContentHeight_) resize(*pendingContentHeight_, false);

    // A hidden window shows its start state in its first frame, never a flash of the last look.
    if (!wasVisible && window_.hasPresentationLayer()) {
        animation_.reset();
        resting_ = hiddenAppearance();
        window_.setAppearance(resting_);
    }
    window_.makeKeyAndOrderFront();
    animateVisibility(true, !wasVisible, {});
    if (!wasPresented) onPresent();
}

void LauncherPanel::dismiss(std::function<void()> completion) {
    if (!isPresented_) return;
    restoreSearchFocus();
    isPresented_ = false;
    onDismiss();
    fileMouseSource = nullptr;
    trackingUserDrag_ = false;
    window_.setIgnoresMouseEvents(true);
    animateVisibility(false, false, std::move(completion));
}

void LauncherPanel::dismissForPaste(std::function<void(bool)> completion) {
    if (!isPresented_) {
        completion(false);
        return;
    }
    pasteDismissal_ = std::move(completion);
    dismiss([this] {
        if (pasteDismissal_) std::exchange(pasteDismissal_, nullptr)(true);
    });
}

void LauncherPanel::resize(double contentHeight, bool animated) {
    const bool visible = window_.isVisible();
    if (visible && !isPresented_) {
        pendingContentHeight_ = contentHeight;
        return;
    }
    pendingContentHeight_.reset();

    const QRectF current = window_.frame();
    const double top = current.y() + current.height();
    double target = contentHeight + 2 * margin;
    if (visible || isPresented_) {
        if (const std::optional<Screen> screen = screenWithMostArea(screens_.screens(), toRect(current))) {
            const double lowestBottom = screen->visibleFrame.y + bottomInset - margin;
            target = std::min(target, std::max(minimumCappedHeight, top - lowestBottom));
        }
    }
    if (std::abs(current.height() - target) <= heightTolerance) return;
    window_.setFrame(QRectF(current.x(), top - target, current.width(), target), animated && isPresented_ && visible);
}

void LauncherPanel::setFrameOrigin(QPointF origin) { window_.setFrame(QRectF(origin, window_.frame().size()), false); }

PanelAppearance LauncherPanel::appearanceOnScreen() const {
    return animation_ ? animation_->at(clock_.now()) : resting_;
}

void LauncherPanel::animateVisibility(bool showing, bool fromHidden, std::function<void()> completion) {
    if (visibilityCompletion_) scheduler_.cancel(std::exchange(visibilityCompletion_, {}));
    if (!window_.hasPresentationLayer()) {
        // Nothing to fade: a hide still has to leave the screen and answer its caller, or a
        // paste would wait for it forever.
        if (!showing) {
            window_.orderOut();
            if (completion) completion();
        }
        return;
    }

    const bool reduceMotion = accessibility_.reduceMotion();
    VisibilityAnimation animation;
    // Starting from what is on screen lets a show interrupt a hide (and the reverse) without a jump.
    animation.from = fromHidden ? hiddenAppearance() : appearanceOnScreen();
    animation.to = showing ? PanelAppearance{1, 0} : hiddenAppearance();
    animation.duration = Seconds(reduceMotion ? reducedMotionDuration : showing ? showDuration : hideDuration);
    animation.curve = showing ? VisibilityAnimation::Curve::easeOut : VisibilityAnimation::Curve::easeIn;
    animation.start = clock_.now();
    animation_ = animation;
    resting_ = animation.to;
    window_.animateAppearance(animation);

    visibilityCompletion_ = scheduler_.schedule(animation.duration, [this, showing, completion = std::move(completion)] {
        visibilityCompletion_ = {};
        if (showing) return;
        window_.orderOut();
        if (completion) completion();
    });
}

PanelAppearance LauncherPanel::hiddenAppearance() const {
    return {0, accessibility_.reduceMotion() ? 0 : -glideDistance};
}

void LauncherPanel::willMoveByUser() { trackingUserDrag_ = true; }

void LauncherPanel::didMove() {
    if (!trackingUserDrag_) return;
    // The first move after the button was let go is the window settling, not the user's drag.
    if (!window_.isLeftMouseButtonDown()) {
        trackingUserDrag_ = false;
        return;
    }
    LauncherPosition::save(window_.frame(), screens_, defaults_);
}

} // namespace kivo
