#pragma once
// The one floating window of the launcher, which also shows the clipboard history: presented
// and dismissed with a short fade and glide, dismissed before a paste with an answer that
// always comes, resized to its content within the display, and remembering where the user
// drags it on each display. Its callback slots, and its keys' (keys()), start inert; the shell
// sets them at launch. Main thread only.
#include "Kivo/Panel/PanelFade.h"
#include "Kivo/Panel/PanelKeys.h"
#include "Kivo/Panel/PanelWindow.h"
#include "Platform/AccessibilitySettings.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Url.h"
#include "Platform/UserDefaults.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace kivo {

class LauncherPanel {
public:
    struct Services {
        PanelWindow& window;
        Scheduler& scheduler;
        Clock& clock;
        AccessibilitySettings& accessibility;
        Screens& screens;
        UserDefaults& defaults;
    };

    // A selection in the search field, in UTF-16 code units.
    using TextRange = FieldSelection;

    static constexpr double width = 880;
    static constexpr double initialHeight = 566;
    // The transparent margin around the visible content, on every side.
    static constexpr double margin = 60;
    // The visible content keeps this much room above the bottom of the visible frame...
    static constexpr double bottomInset = 8;
    // ...unless that would make the window lower than this.
    static constexpr double minimumCappedHeight = 233.5;
    // Height changes this small are not worth a frame change.
    static constexpr double heightTolerance = 0.5;

    explicit LauncherPanel(Services services);
    ~LauncherPanel();
    LauncherPanel(const LauncherPanel&) = delete;
    LauncherPanel& operator=(const LauncherPanel&) = delete;

    // Shows the panel, or brings it back while it fades out, and gives it the keyboard focus.
    // A pending paste dismissal answers false.
    void present();
    // Fades the panel out and calls `completion` once it has been ordered out. Does nothing,
    // the completion included, when the panel is not presented; a present() during the fade
    // means the completion never runs.
    void dismiss(std::function<void()> completion = {});
    // Answers exactly once: true once the panel has been ordered out, false at once when it is
    // not presented, or when it is presented again before the fade-out ends.
    void dismissForPaste(std::function<void(bool)> completion);
    // Sets the window to the content height plus the margins, keeping its top edge, without
    // reaching below the visible frame. A request during a fade-out is kept for present().
    void resize(double contentHeight, bool animated);
    void setFrameOrigin(QPointF origin);
    // The window lost the keyboard focus: once that change has settled, the shell hears of it
    // unless a preview, a picker or dialog of Kivo, or a file drag holds the panel.
    void resignKeyWindow();

    // The panel's keys, and its copy and clipboard-history handlers for a key pressed in another
    // window of the launcher (the preview).
    PanelKeys& keys() { return keys_; }
    // The fade in and out, with what it shows at this moment.
    const PanelFade& fade() const { return fade_; }

    // Moves the keyboard focus from the search field to the file results, keeping the field's
    // selection: the results' keys then reach the panel with no text field in between. Nothing
    // happens unless the field has the focus and no input method is composing in it.
    void focusFileResults();
    // Ends focus in the file results: the field takes the focus back with its saved selection,
    // clamped to its text. Does nothing outside that focus.
    void restoreSearchFocus();
    bool isFocusInFileResults() const { return remembersSearchField_ && window_.windowItselfHasFocus(); }

    bool isPresented() const { return isPresented_; }
    bool isVisible() const { return window_.isVisible(); }
    QRectF frame() const { return window_.frame(); }
    bool trackingUserDrag() const { return trackingUserDrag_; }
    bool hasPendingPasteDismissal() const { return static_cast<bool>(pasteDismissal_); }

    // Set by the shell right after creation; until then the panel is inert.
    std::function<void()> onResignKey = [] {};
    bool allowsBackgroundDragging = true;
    bool isRequestingFileAccess = false;
    std::function<void()> onPreviewClosed = [] {};
    // The search field's selection when the file results last took the focus.
    TextRange searchSelection;
    QPointer<QQuickItem> activeFileDragSource;
    std::vector<QPointer<QQuickItem>> fileDragSources;
    QPointer<QQuickItem> fileMouseSource;
    std::vector<Url> previewURLs;
    QPointer<QWindow> previewPanel;
    std::function<void()> onPresent = [] {};
    // The window came on screen after a present() that showed it from hidden, at `shownAt` as the
    // window system tells it; none: as it is heard.
    std::function<void(std::optional<Clock::TimePoint> shownAt)> onShown = [](std::optional<Clock::TimePoint>) {};
    std::function<void()> onDismiss = [] {};
    std::function<void()> onFilePreview = [] {};
    std::function<void()> onFileDrop = [] {};

private:
    void willMoveByUser();
    void didMove();
    void checkFocusAfterTransition();

    PanelWindow& window_;
    Scheduler& scheduler_;
    Screens& screens_;
    UserDefaults& defaults_;

    bool isPresented_ = false;
    bool trackingUserDrag_ = false;
    // The file results took the focus from the search field, which gets it back on the way out.
    bool remembersSearchField_ = false;
    std::function<void(bool)> pasteDismissal_;
    Scheduler::Token focusCheck_;
    PanelFade fade_;
    // The last height asked for during a fade-out, applied when the panel comes back.
    std::optional<double> pendingContentHeight_;
    PanelKeys keys_;
};

} // namespace kivo
