#include "Kivo/Shell/PanelController.h"

#include "Kivo/Panel/LauncherPosition.h"
#include "Kivo/Panel/PanelLog.h"
#include "Platform/Qt/QtGeometry.h"

#include <utility>

namespace kivo {

PanelController::PanelController(Services services, double launcherHeight)
    : services_(std::move(services)), launcherHeight_(launcherHeight) {}

namespace {

const char* nameOf(PanelController::Content content) {
    return content == PanelController::Content::launcher ? "launcher" : "clipboard history";
}

} // namespace

void PanelController::hide(const char* cause) { dismiss(false, cause); }

void PanelController::hideAfterRun() { dismiss(true, "a row ran"); }

void PanelController::dismiss(bool keepsLauncher, const char* cause) {
    if (services_.panel.isPresented())
        qCDebug(panelLog) << "hide" << nameOf(content_) << "for" << cause;
    else
        qCDebug(panelLog) << "hide" << nameOf(content_) << "for" << cause << "(not presented: nothing to do)";
    forgetComeback();
    std::weak_ptr<bool> alive = alive_;
    // The content is read when the fade ends: a switch during the fade closes what is shown then.
    services_.panel.dismiss([this, alive, keepsLauncher] {
        if (!alive.lock()) return;
        if (keepsLauncher && content_ == Content::launcher) launcherKept_ = true;
        else closeContent(content_);
    });
}

void PanelController::showAfterFailedRun() {
    qCDebug(panelLog) << "comeback: a run failed"
                      << (launcherKept_ ? "(the launcher it left is kept)" : "(the launcher it left is gone)");
    // Noted before the showing, which a window system may tell of at once.
    if (!services_.panel.isPresented() || content_ != Content::launcher) {
        cameBackAt_ = services_.clock.now();
        comebackAwaitsShowing_ = !services_.panel.isVisible();
    }
    if (launcherKept_) {
        showKeptLauncher();
    } else {
        // The launcher still fading out after the run, or one the user opened since, stays as it
        // is; one closed since opens as the run left it.
        const bool launcherOpen = services_.panel.isVisible() && content_ == Content::launcher;
        show(Content::launcher, "a comeback");
        if (!launcherOpen) services_.model.restoreLeftByRun();
    }
    // The field may have lost the focus to the history or to another app: keys typed now reach it.
    services_.restoreSearchFocus();
}

void PanelController::showKeptLauncher() {
    LauncherPanel& panel = services_.panel;
    launcherKept_ = false;
    if (content_ != Content::launcher) {
        // The history on screen closes; a hidden one closed as it went.
        if (panel.isVisible()) {
            services_.closePreview(false);
            closeContent(content_);
        }
        content_ = Content::launcher;
        services_.contentChanged(content_);
        panel.resize(launcherHeight_, false);
    }
    panel.allowsBackgroundDragging = true;
    services_.updateBackgroundDragging();
    panel.present();
}

void PanelController::dismissForPaste(std::function<void(bool)> completion) {
    qCDebug(panelLog) << "hide" << nameOf(content_) << "for a paste";
    forgetComeback();
    std::weak_ptr<bool> alive = alive_;
    services_.panel.dismissForPaste([this, alive, completion = std::move(completion)](bool dismissed) {
        if (dismissed && alive.lock()) closeContent(content_);
        completion(dismissed);
    });
}

void PanelController::toggle(std::optional<Clock::TimePoint> pressedAt) {
    LauncherPanel& panel = services_.panel;
    const char* cause = pressedAt ? "the launcher shortcut" : "a toggle request";
    if (panel.isPresented() && content_ == Content::launcher) {
        if (!pressedForComeback(pressedAt.value_or(services_.clock.now()))) return hide(cause);
        qCDebug(panelLog) << "the launcher shortcut, pressed as the launcher came back: it stays";
        // Whatever the press did to the focus, what is typed next goes to the field.
        panel.present();
        services_.restoreSearchFocus();
        return;
    }
    show(Content::launcher, cause);
}

void PanelController::showClipboard() {
    if (services_.panel.isPresented() && content_ == Content::clipboard) return hide("the clipboard shortcut");
    show(Content::clipboard, "the clipboard shortcut");
}

void PanelController::forgetComeback() {
    cameBackAt_.reset();
    comebackAwaitsShowing_ = false;
}

bool PanelController::pressedForComeback(Clock::TimePoint pressedAt) const {
    if (!cameBackAt_) return false;
    // The window system tells of the showing before Kivo hears of any key pressed after it.
    if (comebackAwaitsShowing_) return true;
    return pressedAt - *cameBackAt_ < Clock::duration(comebackGrace);
}

void PanelController::panelShown(std::optional<Clock::TimePoint> shownAt) {
    if (comebackAwaitsShowing_) qCDebug(panelLog) << "comeback on screen";
    if (std::exchange(comebackAwaitsShowing_, false)) cameBackAt_ = shownAt.value_or(services_.clock.now());
}

void PanelController::launcherHeightChanged(double height, bool animated) {
    launcherHeight_ = height;
    // The clipboard history keeps its own height while the launcher view is hidden.
    if (content_ == Content::launcher) services_.panel.resize(height, animated);
}

std::optional<RunningApplication> PanelController::frontApp() {
    std::optional<RunningApplication> front = services_.workspace.frontmostApplication();
    if (front && front->processIdentifier != services_.ownPid) {
        lastApp_ = front;
        return front;
    }
    return lastApp_;
}

void PanelController::openContent(Content content) {
    content_ = content;
    services_.contentChanged(content);
    if (content == Content::launcher) services_.model.panelDidOpen(launcherApp_);
    if (content == Content::clipboard && services_.clipboard)
        services_.clipboard->open(ClipboardModel::Mode::paste, launcherApp_);
}

void PanelController::closeContent(Content content) {
    if (content == Content::launcher) services_.model.panelDidClose();
    if (content == Content::clipboard && services_.clipboard) services_.clipboard->close();
}

void PanelController::show(Content content, const char* cause) {
    LauncherPanel& panel = services_.panel;
    qCDebug(panelLog) << "show" << nameOf(content) << "for" << cause;
    panel.allowsBackgroundDragging = content == Content::launcher;
    services_.updateBackgroundDragging();
    if (!panel.isVisible()) {
        // An opening of the launcher starts afresh; the history leaves a launcher that a run left
        // behind it, for a failure of that run to come back to.
        if (content == Content::launcher && std::exchange(launcherKept_, false)) closeContent(Content::launcher);
        const std::optional<Screen> screen =
            screenContaining(services_.screens.screens(), toPoint(services_.mouseLocation()));
        launcherApp_ = frontApp();
        openContent(content);
        panel.resize(height(), false);
        // Without a display under the pointer the panel opens where it was last.
        if (screen) panel.setFrameOrigin(LauncherPosition::origin(*screen, panel.frame().size(), services_.defaults));
    } else if (content_ != content) {
        // The preview belongs to the content going away; the focus stays with the panel, back
        // in its search field.
        services_.closePreview(false);
        services_.restoreSearchFocus();
        closeContent(content_);
        if (content == Content::launcher && std::exchange(launcherKept_, false)) closeContent(Content::launcher);
        openContent(content);
        panel.resize(height(), false);
    }
    panel.present();
}

} // namespace kivo
