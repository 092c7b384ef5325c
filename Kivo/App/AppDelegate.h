#pragma once
// The composition root: owns every long-lived component of the application, wires them to one
// another and runs the launch sequence: the test-host guard, the launch arguments, the welcome
// decision, the app model (preferences, runner, keep-awake period, search model), the launcher
// panel that shows it, the two global shortcuts, the first load of the commands, and what the
// launch opens. Showing and hiding are the panel controller's. Main thread only; the app keeps
// one for the life of the process.
#include "Platform/FolderWatcher.h"
#include "Kivo/App/AppModel.h"
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/ClipboardView/ClipboardIcons.h"
#include "Kivo/ClipboardView/ClipboardView.h"
#include "Kivo/Clipboard/ClipboardPasteService.h"
#include "Kivo/Icons/IconCache.h"
#include "Kivo/Launcher/DragSource.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/ScopeState.h"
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
#include "Kivo/Search/ResultRowsModel.h"
#include "Kivo/Search/SearchModel.h"
#include "Kivo/Settings/AppActivation.h"
#include "Kivo/Settings/ClipboardSettingsPage.h"
#include "Kivo/Settings/CompanionWindow.h"
#include "Kivo/Settings/RecordedActivationPolicy.h"
#include "Kivo/Shell/ActiveAppWatcher.h"
#include "Kivo/Shell/HotKeys.h"
#include "Kivo/Shell/LaunchArguments.h"
#include "Kivo/Shell/OpeningAction.h"
#include "Kivo/Shell/PanelController.h"
#include "Kivo/Shell/ShortcutController.h"
#include "Kivo/Shell/StatusItem.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "Kivo/Shell/Updater.h"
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
    struct Services {
        UserDefaults& defaults;
        // The user's home folder, which may not be chosen for file search.
        const UserFolders& userFolders;
        Scheduler& scheduler;
        Clock& clock;
        // Background work of the search model, and the way back to the main thread.
        Executor& executor;
        MainQueue& mainQueue;
        IconProvider& iconProvider;
        AccessibilitySettings& accessibility;
        Screens& screens;
        std::shared_ptr<LogSink> logSink;
        // Where the mouse pointer is, in y-up desktop coordinates.
        std::function<QPointF()> mouseLocation;
        // The full argument vector, the executable path first.
        std::vector<std::string> arguments;
        // A test host gets the input guard and nothing else.
        bool testHost = false;
        // The Mac scope's commands, built off the main thread at every reload.
        std::function<CommandIndex()> commandList;
        // The folders that list is read from, watched; none: it is read again at every opening.
        FolderWatcher* commandFolders = nullptr;
        // Watches a Files scope folder for changes; none: an index is never scanned again.
        FileIndex::WatchFolder watchFileFolder = {};
        // The panel's window; none makes the real one.
        std::function<std::unique_ptr<PanelWindow>(PanelContent)> makePanelWindow;
        // The file preview's window; none makes the real one.
        std::function<std::unique_ptr<PreviewWindow>()> makePreviewWindow;
        // What running a row reaches: apps, files and URLs, child processes, the screen lock, the
        // beep after a failed Apple event, and the Apple events themselves.
        Workspace& workspace;
        ProcessLauncher& processLauncher;
        ScreenLock& screenLock;
        SystemSound& sound;
        AppleEventSender& appleEvents;
        // Where the two global shortcuts are registered, and the layout that names their keys.
        HotKeyCenter& hotKeyCenter;
        const KeyboardLayout& keyboardLayout;
        // This process: the keep-awake tool watches it, and the front app is never this one.
        std::int32_t ownPid = 0;
        // Says when the desktop's active window changes; none: the front app is polled.
        ActiveAppWatcher::ChangeNotices activeWindowChanges = {};
        // Turns stored tool calls into this system's; none runs each call as it stands.
        ProcessStarter::Translation translateTool;
        // The session's desktop, which decides what "Grant" does; none: it only says what to do.
        ToolTranslator::Desktop desktop;
        // The welcome overlay's window; none makes the real one.
        std::function<std::unique_ptr<WelcomeWindow>()> makeWelcomeWindow;
        // Whether see-through windows are composited; none: they are.
        std::function<bool()> compositing;
        // The app's own bundle: its version, tray image, update feed and analytics settings.
        const Bundle& bundle;
        // Reaches the update feed and the analytics endpoint.
        std::shared_ptr<HttpClient> http;
        // Whether the desktop has a tray to show the status item in.
        bool trayAvailable = false;
        // The activation policy the settings window and update dialogs switch; none keeps one
        // of the delegate's own.
        ActivationPolicy* activationPolicy = nullptr;
        // The settings window's desktop window; none makes the real one.
        CompanionWindow::MakeHost makeCompanionWindow = {};
        // Reads other apps' menus for the Menus scope; none: menus are not read.
        Accessibility* otherApps = nullptr;
        // The clipboard history; none where the clipboard cannot be watched (a test host, no X11).
        ClipboardModel* clipboard = nullptr;
        // Its preferences: the history view's onboarding and the settings page edit them.
        ClipboardPreferences* clipboardPreferences = nullptr;
        // Writes a payload and pastes it into the app; none copies nothing and reports it.
        std::function<void(const ClipboardPayload&, const std::optional<RunningApplication>&,
                           ClipboardPasteService::Dismiss, ClipboardModel::Reply)>
            pasteClipboard = {};
        // Prints a line for the user on the terminal; none writes it to standard error.
        std::function<void(const std::string&)> printNotice = {};
        // Launch at login; none leaves the General page out of the settings window.
        LoginItemService* loginItems = nullptr;
        // Whether this Kivo is a program that launch at login can start.
        bool loginItemsAvailable = true;
        // The picker of apps whose copies are ignored; none makes the real one.
        ClipboardSettingsPage::ChooseApps chooseExcludedApps = {};
        // The Files scope's folder picker; none shows the real dialog.
        FilesScope::FolderPicker chooseFolders = {};
        // The settings guide's ring window; none makes the real one.
        std::function<std::unique_ptr<RingWindow>()> makeRingWindow = {};
        // The desktop's settings program as the workspace names running apps.
        std::string systemSettingsID{SettingsReader::systemSettingsID};
        // Called once the assistant's key and token are held in memory, with the assistant's log.
        std::function<void(const Logger&)> secretsLoaded = {};
    };

    // What the panel shows.
    using Content = PanelController::Content;

    static constexpr double emptyLauncherHeight = PanelController::emptyLauncherHeight;
    static constexpr double clipboardHeight = PanelController::clipboardHeight;

    explicit AppDelegate(Services services);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    KivoPreferences& preferences() { return core_.preferences(); }
    const Log& log() const { return core_.log(); }
    AppModel& core() { return core_; }
    // None under a test host, and before the launch.
    LauncherPanel* panel() const { return panel_.get(); }
    SearchModel* model() { return panel_ ? &core_.search() : nullptr; }
    ResultRowsModel* rows() const { return rows_.get(); }
    LauncherViewState* viewState() const { return viewState_.get(); }
    ScopeState* scopeState() const { return scopeState_.get(); }
    PreviewController* preview() const { return preview_.get(); }
    DragSource* drags() const { return drags_.get(); }
    bool isGuardingTestHost() const { return guard_ != nullptr; }
    KeepAwake* keepAwake() { return &core_.keepAwake(); }
    CommandRunner* runner() { return &core_.runner(); }
    ShortcutController* shortcuts() const { return shortcuts_.get(); }
    ShortcutController* clipboardShortcuts() const { return clipboardShortcuts_.get(); }
    // None when the bundle names no update feed.
    Updater* updater() const { return updater_.get(); }
    StatusItem* statusItem() const { return statusItem_.get(); }
    TelemetryService* telemetry() const { return telemetry_.get(); }
    Content content() const { return panelController_ ? panelController_->content() : Content::launcher; }
    WelcomeGlow& welcome() { return welcome_; }
    // The app in front when the panel last opened from hidden: where pastes go.
    const std::optional<RunningApplication>& launcherApp() const;
    PanelController* panelController() const { return panelController_.get(); }

    // Shows the panel with this content, or switches a visible panel to it.
    void show(Content content);
    // Fades the panel out; its content closes once it is off screen.
    void hide();
    // The launcher shortcut's action: hides a shown launcher, else shows the launcher.
    void toggle();
    // The clipboard shortcut's action, the same for the clipboard history.
    void showClipboard();
    // The settings window, made on first use and kept; every call returns the same window.
    CompanionWindow& companion();
    // The status menu's "Settings": the window in front on the section it showed last.
    void showSettings();
    // Kivo was launched again while it runs: as "Settings". Returns false, as it shows no other window.
    bool applicationShouldHandleReopen();
    // Kivo was launched again with `arguments` (the full vector): what they ask for opens as at a
    // first launch, and a launch that asks for nothing is a reopen.
    void applicationOpenArguments(const std::vector<std::string>& arguments);
    // The clipboard history's settings buttons and the launcher's file-access review: the panel
    // starts hiding, and the window comes up on the Clipboard or the Privacy section.
    void presentClipboardSettings();
    void reviewFileAccess();
    AppActivation& activation() { return activation_; }

    const std::optional<LaunchArguments>& launchArguments() const { return launchArguments_; }
    const std::optional<OpeningAction>& openingAction() const { return openingAction_; }

private:
    void open(const OpeningAction& action);
    void makeLauncherModels();
    void makeClipboardView();
    void wireClipboard();
    void wireMenus();
    void registerShortcuts();
    void wirePanel();
    void makePreview();
    void makeDrags();
    void makeUpdater();
    void installStatusItem();
    void tell(const Updater::Notice& notice);
    void makePanelController();
    PanelContent launcherContent();
    // A picker or dialog of the search model or the history starts (true) or ends holding the
    // panel open; at the end a shown panel takes the keyboard back.
    void protectionChanged(bool protect);
    // Types the launch's query once the command list has loaded.
    void typeWhenLoaded(std::string query);

    Services services_;
    TestHostGuard* guard_ = nullptr;
    std::optional<LaunchArguments> launchArguments_;
    std::optional<OpeningAction> openingAction_;
    // Before the app model, whose search model reports usage to it; started at the launch.
    std::unique_ptr<TelemetryService> telemetry_;
    std::unique_ptr<IconCache> icons_;
    AppModel core_;
    std::unique_ptr<ResultRowsModel> rows_;
    std::unique_ptr<ScopeState> scopeState_;
    std::unique_ptr<LauncherViewState> viewState_;
    std::unique_ptr<ClipboardIcons> clipboardIcons_;
    std::unique_ptr<ClipboardView> clipboardView_;
    bool commandsLoaded_ = false;
    std::optional<std::string> pendingQuery_;
    std::unique_ptr<HotKeys> hotKeys_;
    std::unique_ptr<ShortcutController> shortcuts_;
    std::unique_ptr<ShortcutController> clipboardShortcuts_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<StatusItem> statusItem_;
    // The launcher's content height as its view reported it before there was a controller.
    double launcherHeight_ = emptyLauncherHeight;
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
