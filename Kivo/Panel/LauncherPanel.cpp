/*
 * Drives the panel window through its states. present() makes the window key and fades it in;
 * dismiss() fades it out and hands the focus back. dismissForPaste() wraps dismiss with an answer
 * that a later present() turns into false. A focus loss is not acted on at once: resignKeyWindow()
 * schedules a zero-delay check, and only if nothing holds the panel does onResignKey run. resize()
 * keeps the top edge fixed and caps the height within the visible frame, keeping requests made
 * during a fade-out for present(). Moves made while the left button is held after a user drag
 * began are saved per display through LauncherPosition.
 */
#include "Kivo/Panel/LauncherPanel.h"

#include "Platform/Qt/QtGeometry.h"

#include "Kivo/Panel/LauncherPosition.h"
#include "Kivo/Panel/PanelLog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kivo {

// The keys get lambdas that capture this, so they read the panel's dialog and focus state at the
// moment they are asked.
LauncherPanel::LauncherPanel(Services services)
    : window_(services.window),
      scheduler_(services.scheduler),
      screens_(services.screens),
      defaults_(services.defaults),
      fade_({services.window, services.scheduler, services.clock, services.accessibility}),
      keys_({.window = services.window,
             .heldByDialog = [this] { return isRequestingFileAccess; },
             .inFileResults = [this] { return isFocusInFileResults(); },
             .restoreSearchFocus = [this] { restoreSearchFocus(); }}) {
    // Placed at once, without animation, at the origin with the fixed width and initial height.
    window_.setFrame(QRectF(0, 0, width, initialHeight), false);
    window_.observeMoves([this] { willMoveByUser(); }, [this] { didMove(); });
    window_.observeKey([this] { resignKeyWindow(); });
    window_.observeShown([this](std::optional<Clock::TimePoint> shownAt) {
        qCDebug(panelLog) << "on screen" << (shownAt ? "as the window system tells it" : "as Qt tells it");
        onShown(shownAt);
    });
}

// The pending focus check is cancelled and every window observer is cleared, so nothing calls a
// lambda capturing this after destruction.
LauncherPanel::~LauncherPanel() {
    if (focusCheck_) scheduler_.cancel(focusCheck_);
    window_.observeMoves({}, {});
    window_.observeKey({});
    window_.observeShown({});
}

void LauncherPanel::focusFileResults() {
    const std::optional<PanelWindow::FieldFocus> field = window_.focusedField();
    // Returns while an input method has marked text, so moving the focus does not cut a
    // composition short.
    if (!field || field->markedText) return;
    searchSelection = field->selection;
    // Only a successful move of the focus to the window itself sets the flag that
    // restoreSearchFocus and isFocusInFileResults rely on.
    if (window_.focusWindowItself()) remembersSearchField_ = true;
}

void LauncherPanel::restoreSearchFocus() {
    // The flag is cleared whatever happens next, so a second call, as from dismiss, does nothing.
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
    qCDebug(panelLog) << "focus loss told; looked at once it has settled";
    // A newer loss replaces any pending check, so at most one check is waiting.
    if (focusCheck_) scheduler_.cancel(focusCheck_);
    // The focus may be on its way to the preview or a dialog of ours; look once it has arrived.
    focusCheck_ = scheduler_.schedule(Seconds(0), [this] {
        focusCheck_ = {};
        checkFocusAfterTransition();
    });
}

void LauncherPanel::checkFocusAfterTransition() {
    // The first reason that holds wins and is logged; any one of them keeps the panel up despite
    // the lost focus.
    const char* keeps = !isPresented_                             ? "the panel is not presented"
                        : isRequestingFileAccess                  ? "a picker or dialog holds the panel"
                        : activeFileDragSource                    ? "a file drag holds the panel"
                        : window_.isKeyWindow()                   ? "the panel has the focus again"
                        : previewPanel && previewPanel->isActive() ? "the preview has the focus"
                                                                   : nullptr;
    if (keeps) {
        qCDebug(panelLog) << "focus loss settled; nothing hides:" << keeps;
        return;
    }
    qCDebug(panelLog) << "focus loss settled: the focus left the panel";
    onResignKey();
}

void LauncherPanel::present() {
    // A waiting paste dismissal is taken out with exchange before it is answered false, so it can
    // be answered only once.
    if (pasteDismissal_) std::exchange(pasteDismissal_, nullptr)(false);
    // A loss told before now belongs to the last showing; this one asks for the focus anew.
    if (focusCheck_) scheduler_.cancel(std::exchange(focusCheck_, {}));

    // Both states are read before they change; visible but not presented means the panel is coming
    // back during its fade-out.
    const bool wasPresented = isPresented_;
    const bool wasVisible = window_.isVisible();
    qCDebug(panelLog) << "present:"
                      << (!wasVisible ? "from hidden" : wasPresented ? "while shown" : "during its fade-out");
    trackingUserDrag_ = false;
    isPresented_ = true;
    window_.setIgnoresMouseEvents(false);
    // A content switch during the fade-out asked for a height that must not be lost.
    if (pendingContentHeight_) resize(*pendingContentHeight_, false);

    // A hidden window shows its start state in its first frame, never a flash of the last look.
    if (!wasVisible && window_.hasPresentationLayer()) fade_.resetToHidden();
    // The fade starts from the hidden look only when the window was off screen, otherwise from
    // what it shows now.
    window_.makeKeyAndOrderFront();
    fade_.run(true, !wasVisible, {});
    // onPresent runs whenever the panel was not presented, coming back mid fade-out included, but
    // not for a repeat call while shown.
    if (!wasPresented) onPresent();
}

void LauncherPanel::dismiss(std::function<void()> completion) {
    if (!isPresented_) return;
    qCDebug(panelLog) << "dismiss: fading out";
    // Focus in the file results ends before the panel stops being presented, so the remembered
    // field state does not carry into the next showing.
    restoreSearchFocus();
    isPresented_ = false;
    onDismiss();
    fileMouseSource = nullptr;
    trackingUserDrag_ = false;
    // Mouse events pass through the window while it fades out; present() turns them back on.
    window_.setIgnoresMouseEvents(true);
    window_.returnFocus();
    // The completion runs only if this fade reaches its end; a new run() cancels the scheduled
    // one, which is how a present() during the fade suppresses it.
    fade_.run(false, false, [completion = std::move(completion)] {
        qCDebug(panelLog) << "faded out: off screen";
        if (completion) completion();
    });
}

void LauncherPanel::dismissForPaste(std::function<void(bool)> completion) {
    // Answers false at once without touching pasteDismissal_.
    if (!isPresented_) {
        completion(false);
        return;
    }
    pasteDismissal_ = std::move(completion);
    // The callback is read from pasteDismissal_ rather than captured, so if present() has already
    // answered it false, nothing is left to answer here.
    dismiss([this] {
        if (pasteDismissal_) std::exchange(pasteDismissal_, nullptr)(true);
    });
}

void LauncherPanel::resize(double contentHeight, bool animated) {
    const bool visible = window_.isVisible();
    // Visible but not presented means fading out; the latest height is kept for present() instead
    // of resizing a window on its way off screen.
    if (visible && !isPresented_) {
        pendingContentHeight_ = contentHeight;
        return;
    }
    pendingContentHeight_.reset();

    const QRectF current = window_.frame();
    // In y-up coordinates the top edge is y plus height; the new frame keeps that edge and grows
    // or shrinks downward.
    const double top = current.y() + current.height();
    double target = contentHeight + 2 * margin;
    if (visible || isPresented_) {
        // The cap applies only while shown or presented; a hidden, unpresented panel takes the
        // plain content height.
        if (const std::optional<Screen> screen = screenWithMostArea(screens_.screens(), toRect(current))) {
            const double lowestBottom = screen->visibleFrame.y + bottomInset - margin;
            // E.g. with the visible frame's bottom at y 0, lowestBottom = 0 + 8 − 60 = −52, so a
            // top at 600 allows at most 652. The height never goes below 233.5, even if that
            // crosses the inset.
            target = std::min(target, std::max(minimumCappedHeight, top - lowestBottom));
        }
    }
    if (std::abs(current.height() - target) <= heightTolerance) return;
    // Animated only when asked and the window is both presented and visible; any other frame
    // change is applied at once.
    window_.setFrame(QRectF(current.x(), top - target, current.width(), target), animated && isPresented_ && visible);
}

void LauncherPanel::setFrameOrigin(QPointF origin) { window_.setFrame(QRectF(origin, window_.frame().size()), false); }

void LauncherPanel::willMoveByUser() { trackingUserDrag_ = true; }

void LauncherPanel::didMove() {
    // Only moves that come after willMoveByUser are considered for saving.
    if (!trackingUserDrag_) return;
    // The first move after the button was let go is the window settling, not the user's drag.
    if (!window_.isLeftMouseButtonDown()) {
        trackingUserDrag_ = false;
        return;
    }
    // Each move during the drag overwrites the stored place for the display that holds most of the
    // window.
    LauncherPosition::save(window_.frame(), screens_, defaults_);
}

} // namespace kivo
