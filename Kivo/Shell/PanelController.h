#pragma once
// What the panel shows and when: shows it with the launcher or the clipboard history, switches a
// visible panel from one to the other, hides it and closes its content once it is gone, and
// answers the two shortcuts. Keeps the app that was in front when the panel opened from hidden,
// the target of pastes. Main thread only.
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Panel/LauncherPanel.h"
#include "Kivo/Search/SearchModel.h"
#include "Platform/Clock.h"
#include "Platform/RunningApplication.h"
#include "Platform/Screens.h"
#include "Platform/UserDefaults.h"
#include "Platform/Workspace.h"

#include <QPointF>
#include <cstdint>
#include <functional>
#include <optional>

namespace kivo {

class PanelController {
public:
    // What the panel shows.
    enum class Content { launcher, clipboard };

    // Content heights of the launcher before it lists anything, and of the clipboard history.
    static constexpr double emptyLauncherHeight = 113.5;
    static constexpr double clipboardHeight = 540;
    // A launcher shortcut pressed this soon after a failed run brought the launcher back on
    // screen was pressed to open it, before the user could have seen it come back: it does not
    // hide it. Counted from when the launcher, faded in, reached the screen to when the key went
    // down, as the window system tells both, however late Kivo hears of either: nobody answers a
    // panel they have seen for less than a quarter second.
    static constexpr Seconds comebackGrace{0.5};

    struct Services {
        LauncherPanel& panel;
        SearchModel& model;
        Workspace& workspace;
        Screens& screens;
        UserDefaults& defaults;
        const Clock& clock;
        // Where the mouse pointer is, in y-up desktop coordinates.
        std::function<QPointF()> mouseLocation;
        // This process, which is never the app in front.
        std::int32_t ownPid = 0;
        // The panel's background started or stopped taking drags.
        std::function<void()> updateBackgroundDragging = [] {};
        // Closes the file preview; true when one was open.
        std::function<bool(bool restoreFocus)> closePreview = [](bool) { return false; };
        // Gives the search field the keyboard focus back.
        std::function<void()> restoreSearchFocus = [] {};
        // The clipboard history the clipboard content shows; none where the clipboard cannot be
        // watched.
        ClipboardModel* clipboard = nullptr;
        // The panel's content switched; the view shows the new one.
        std::function<void(Content)> contentChanged = [](Content) {};
    };

    // `launcherHeight` is the launcher's content height as its view reported it while loading.
    explicit PanelController(Services services, double launcherHeight = emptyLauncherHeight);

    // Shows the panel with this content, or switches a visible panel to it; `cause` goes to the
    // panel's log.
    void show(Content content, const char* cause = "asked");
    // Fades the panel out; its content closes once it is off screen.
    void hide(const char* cause = "asked");
    // Fades the panel out after a row ran, keeping the launcher's content as it is (scope, query,
    // rows, selection) until the panel next opens: a run that fails later comes back to it.
    void hideAfterRun();
    // A run failed: brings back the launcher that run left, as it was, in place of the clipboard
    // history if that opened since. A launcher the user opened since stays as it is; one that
    // was closed since opens as the run left it.
    void showAfterFailedRun();
    // The dismissal a paste waits for: answers true once the panel is off screen, with the
    // content it showed closed as hide() closes it; false, closing nothing, when the panel is
    // not presented or comes back before it is gone.
    void dismissForPaste(std::function<void(bool)> completion);
    // The launcher shortcut's action: hides a shown launcher, else shows the launcher. A launcher
    // that came back within the grace period before the key went down at `pressedAt` (none: now)
    // stays, and its field takes the keys.
    void toggle(std::optional<Clock::TimePoint> pressedAt = std::nullopt);
    // The clipboard shortcut's action, the same for the clipboard history.
    void showClipboard();

    // The panel came on screen after it was shown from hidden, at `shownAt` (none: now).
    void panelShown(std::optional<Clock::TimePoint> shownAt = std::nullopt);
    // The launcher view reported a new content height.
    void launcherHeightChanged(double height, bool animated);
    // Another app came to the front: the target when Kivo itself is in front at the next opening.
    void appActivated(const RunningApplication& app) { lastApp_ = app; }

    Content content() const { return content_; }
    double launcherHeight() const { return launcherHeight_; }
    // The app in front when the panel last opened from hidden: where pastes go.
    const std::optional<RunningApplication>& launcherApp() const { return launcherApp_; }

private:
    std::optional<RunningApplication> frontApp();
    void dismiss(bool keepsLauncher, const char* cause);
    void openContent(Content content);
    void closeContent(Content content);
    // Shows the launcher a run left open behind the hidden panel or the clipboard history.
    void showKeptLauncher();
    void forgetComeback();
    // Whether a launcher shortcut that went down then was pressed to open the launcher that came back.
    bool pressedForComeback(Clock::TimePoint pressedAt) const;
    double height() const { return content_ == Content::clipboard ? clipboardHeight : launcherHeight_; }

    Services services_;
    Content content_ = Content::launcher;
    double launcherHeight_;
    std::optional<RunningApplication> launcherApp_;
    // The last other app found in front: the target when Kivo itself is in front.
    std::optional<RunningApplication> lastApp_;
    // The launcher a run left is still open behind the hidden panel, or behind the clipboard
    // history opened since.
    bool launcherKept_ = false;
    // When the launcher a failed run last brought back came on screen, or was asked to; none once
    // it goes. While the window has not told it is on screen, nobody has seen it come back.
    std::optional<Clock::TimePoint> cameBackAt_;
    bool comebackAwaitsShowing_ = false;
    // Completions of fades still to come hold this weakly.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kivo
