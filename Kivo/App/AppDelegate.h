#pragma once
// The composition root: owns every long-lived component of the application, wires them to one
// another and runs the launch sequence: the test-host guard, the launch arguments, the welcome
// decision, the app model (preferences, runner, keep-awake period, search model), the launcher
// panel that shows it, the two global shortcuts, the first load of the commands, and what the
// launch opens. Showing and hiding are the panel controller's. Main thread only; the app keeps
// one for the life of the process.
#include "Platform/FolderWatcher.h"
#include "Kivo/App/AppModel.h"
#include "Kivo/App/AppShell.h"
#include "Kivo/App/LaunchQuery.h"
#include "Kivo/App/LauncherModels.h"
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardPasteService.h"
#include "Kivo/Icons/IconCache.h"
#include "Kivo/Launcher/DragSource.h"
#include "Kivo/Panel/LauncherPanel.h"
#include "Kivo/Panel/PanelContent.h"
#include "Kivo/Panel/PanelWindow.h"
#include "Kivo/Guide/RingWindow.h"
#include "Kivo/Preview/PreviewController.h"
#include "Kivo/Preview/PreviewWindow.h"
#include "Kivo/Runner/CommandRunner.h"
#include "Kivo/Runner/KeepAwake.h"
#include "Kivo/Runner/Log.h"
#include "Kivo/Runner/ProcessStarter.h"
#include "Kivo/Runner/ToolTranslator.h"
#include "Kivo/Search/SearchModel.h"
#include "Kivo/Settings/AppActivation.h"
#include "Kivo/Settings/ClipboardSettingsPage.h"
#include "Kivo/Settings/CompanionWindow.h"
#include "Kivo/Settings/RecordedActivationPolicy.h"
#include "Kivo/Shell/ActiveAppWatcher.h"
#include "Kivo/Shell/LaunchArguments.h"
#include "Kivo/Shell/OpeningAction.h"
#include "Kivo/Shell/PanelController.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "Kivo/Shell/WelcomeGlow.h"
#include "KivoCore/Accessibility/SettingsReader.h"
#include "KivoCore/AppleEvents/AppleEventSender.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "KivoCore/Preferences/UsageStore.h"
#include "KivoCore/Telemetry/TelemetryService.h"
#include "Platform/Accessibility.h"
#include "Platform/AccessibilitySettings.h"
#include "Platform/Bundle.h"
#include "Platform/Clock.h"
#include "Platform/HotKeyCenter.h"
#include "Platform/HttpClient.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/LoginItemService.h"
#include "Platform/LogSink.h"
#include "Platform/ProcessLauncher.h"
#include "Platform/Qt/IconProvider.h"
#include "Platform/Qt/WindowShowingWatch.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"
#include "Platform/ScreenLock.h"
#include "Platform/Screens.h"
#include "Platform/SystemSound.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"
#include "Platform/Workspace.h"

#include <QObject>
#include <QPointF>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class AppDelegate final : public QObject {
public:
    // Given in parts, each to the pieces that use it; Composition fills them.
    struct Services {
        // The desktop the windows show on.
        struct Desktop {
            IconProvider& iconProvider;
            AccessibilitySettings& accessibility;
            Screens& screens;
            // Where the mouse pointer is, in y-up desktop coordinates.
            std::function<QPointF()> mouseLocation = {};
            // Whether see-through windows are composited; none: they are.
            std::function<bool()> compositing = {};
            // Tells the panel's window what the window system says of its focus; none: Qt's own
            // focus events are all it hears.
            std::function<std::shared_ptr<void>(WId window, std::function<void(WindowFocusEvent)> changed)> watchFocus = {};
            // Whether the panel's window holds the keyboard focus now; none: the focus watch says.
            std::function<bool(WId window)> holdsFocus = {};
            // Hands the focus back to the window that had it as the panel starts to hide; none:
            // the window system gives it on once the panel has gone.
            WindowFocusReturn::Factory noteFocus = {};
            // Tells the panel's window when a showing reached the screen; none: as Qt exposes it.
            WindowShowingWatch::Factory watchShowing = {};
            // Hands the panel's window to the window manager for a move from where it was pressed;
            // none: Qt's own request.
            std::function<bool(QWindow& window, QPointF press)> startWindowMove = {};
            // Whether the desktop has a tray to show the status item in; none: it has none. Asked
            // when the status item is made, after the panel is on screen.
            std::function<bool()> trayAvailable = {};
            // Says when the desktop's active window changes; none: the front app is polled.
            ActiveAppWatcher::ChangeNotices activeWindowChanges = {};
        };
        // Where the two global shortcuts are registered, and the layout that names their keys.
        struct Shortcuts {
            HotKeyCenter& hotKeyCenter;
            const KeyboardLayout& keyboardLayout;
            // Prints a line for the user on the terminal; none writes it to standard error.
            std::function<void(const std::string&)> printNotice = {};
            // Prints the line that says Kivo runs, what opens it and how to quit; none prints
            // nothing (no terminal to print on).
            std::function<void(const std::string&)> printReady = {};
        };
        // The status item, the updater, analytics and the settings window.
        struct Shell {
            // The app's own bundle: its version, tray image, update feed and analytics settings.
            const Bundle& bundle;
            // Reaches the update feed, the analytics endpoint and the assistant.
            std::shared_ptr<HttpClient> http;
            // The activation policy the settings window and update dialogs switch; none keeps one
            // of the delegate's own.
            ActivationPolicy* activationPolicy = nullptr;
            // Launch at login; none leaves the General page out of the settings window.
            LoginItemService* loginItems = nullptr;
            // Whether this Kivo is a program that launch at login can start.
            bool loginItemsAvailable = true;
            // Called once the assistant's key and token are held in memory, with the assistant's log.
            std::function<void(const Logger&)> secretsLoaded = {};
            // Ends Kivo, saying why (Ctrl+Q, the tray menu, the settings window); none ends the
            // event loop without a word.
            std::function<void(const std::string& why)> quit = {};
        };
        // The clipboard history; none where the clipboard cannot be watched (a test host, no X11).
        struct Clipboard {
            ClipboardModel* model = nullptr;
            // Its preferences: the history view's onboarding and the settings page edit them.
            ClipboardPreferences* preferences = nullptr;
            // Writes a payload and pastes it into the app; none copies nothing and reports it.
            std::function<void(const ClipboardPayload&, const std::optional<RunningApplication>&,
                               ClipboardPasteService::Dismiss, ClipboardModel::Reply)>
                paste = {};
            // The picker of apps whose copies are ignored; none makes the real one.
            ClipboardSettingsPage::ChooseApps chooseExcludedApps = {};
            // Called each time the history opens, when what it shows must be current: the
            // backend makes sure that whatever watches the clipboard still answers.
            std::function<void()> opened = {};
        };
        // The app's windows; none of each makes the real one.
        struct Windows {
            std::function<std::unique_ptr<PanelWindow>(PanelContent)> makePanelWindow = {};
            std::function<std::unique_ptr<PreviewWindow>()> makePreviewWindow = {};
            std::function<std::unique_ptr<WelcomeWindow>()> makeWelcomeWindow = {};
            CompanionWindow::MakeHost makeCompanionWindow = {};
        };
        struct Launch {
            // The full argument vector, the executable path first.
            std::vector<std::string> arguments;
            // A test host gets the input guard and nothing else.
            bool testHost = false;
        };

        // The app without its windows; the delegate adds the analytics and icons it owns.
        AppModel::Services model;
        Desktop desktop;
        Shortcuts shortcuts;
        Shell shell;
        Clipboard clipboard = {};
        Windows windows = {};
        Launch launch = {};
    };

    // What the panel shows.
    using Content = PanelController::Content;

    explicit AppDelegate(Services services);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    AppModel& core() { return core_; }
    // None under a test host, and before the launch.
    LauncherPanel* panel() const { return panel_.get(); }
    SearchModel* model() { return panel_ ? &core_.search() : nullptr; }
    LauncherModels* models() const { return models_.get(); }
    PreviewController* preview() const { return preview_.get(); }
    bool isGuardingTestHost() const { return guard_ != nullptr; }
    AppShell* shell() const { return shell_.get(); }
    TelemetryService* telemetry() const { return telemetry_.get(); }
    Content content() const { return panelController_ ? panelController_->content() : Content::launcher; }
    // The app in front when the panel last opened from hidden: where pastes go.
    const std::optional<RunningApplication>& launcherApp() const;
    PanelController* panelController() const { return panelController_.get(); }

    // Shows the panel with this content, or switches a visible panel to it; `cause` goes to the
    // panel's log.
    void show(Content content, const char* cause = "asked");
    // Fades the panel out; its content closes once it is off screen.
    void hide(const char* cause = "asked");
    // The launcher shortcut's action: hides a shown launcher, else shows the launcher. `pressedAt`
    // is when the key went down; none: as it is handled.
    void toggle(std::optional<Clock::TimePoint> pressedAt = std::nullopt);
    // The clipboard shortcut's action, the same for the clipboard history.
    void showClipboard();
    // The settings window, made on first use and kept; every call returns the same window.
    CompanionWindow& companion();
    // The status menu's "Settings": the window in front on the section it showed last.
    void showSettings();
    // Kivo was launched again while it runs: as "Settings". Returns false, as it shows no other window.
    bool applicationShouldHandleReopen();
    // Kivo was launched again with `arguments` (the full vector): what they ask for opens as at a
    // first launch, and a launch that asks for nothing is a reopen. Either, arriving while this
    // Kivo's own launch is still under way (two starts at once), waits for it to finish.
    void applicationOpenArguments(const std::vector<std::string>& arguments);
    // The clipboard history's settings buttons and the launcher's file-access review: the panel
    // starts hiding, and the window comes up on the Clipboard or the Privacy section.
    void presentClipboardSettings();
    void reviewFileAccess();
    AppActivation& activation() { return activation_; }

    const std::optional<LaunchArguments>& launchArguments() const { return launchArguments_; }
    const std::optional<OpeningAction>& openingAction() const { return openingAction_; }

private:
    // The model's services with the analytics, icon warming and assistant the delegate owns.
    AppModel::Services modelServices();
    void open(const OpeningAction& action);
    void makeLauncherModels();
    void wireClipboard();
    void makeShell();
    void wirePanel();
    void makePreview();
    void makeDrags();
    void makePanelController();
    PanelContent launcherContent();
    // A picker or dialog of the search model or the history starts (true) or ends holding the
    // panel open; at the end a shown panel takes the keyboard back.
    void protectionChanged(bool protect);
    // The launch is done: later launches are answered from now on, those held first.
    void answerEarlyLaunches();
    void quit(const std::string& why);

    Services services_;
    TestHostGuard* guard_ = nullptr;
    std::optional<LaunchArguments> launchArguments_;
    bool launched_ = false;
    // Later launches that arrived before the launch had finished, in order; none after it.
    std::vector<std::vector<std::string>> earlyLaunches_;
    std::optional<OpeningAction> openingAction_;
    // Before the app model, whose search model reports usage to it; started at the launch.
    std::unique_ptr<TelemetryService> telemetry_;
    std::unique_ptr<IconCache> icons_;
    AppModel core_;
    std::unique_ptr<LauncherModels> models_;
    LaunchQuery launchQuery_;
    std::unique_ptr<AppShell> shell_;
    // The launcher's content height as its view reported it before there was a controller.
    double launcherHeight_ = PanelController::emptyLauncherHeight;
    WelcomeGlow welcome_;
    std::unique_ptr<ActiveAppWatcher> activeApps_;
    // The models above outlive the window, whose QML reads them until it is gone.
    // Declared before the panel, which talks to it until the panel is destroyed.
    std::unique_ptr<PanelWindow> panelWindow_;
    std::unique_ptr<LauncherPanel> panel_;
    // These two work on the panel and go before it.
    std::unique_ptr<PreviewWindow> previewWindow_;
    std::unique_ptr<PreviewController> preview_;
    std::unique_ptr<DragSource> drags_;
    std::unique_ptr<PanelController> panelController_;
    RecordedActivationPolicy ownPolicy_;
    AppActivation activation_;
    // Last, so it goes first: its pages read the models above.
    std::unique_ptr<CompanionWindow> companion_;
};

} // namespace kivo
