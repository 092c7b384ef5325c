/*
 * Assembles the application from injected Services and wires its parts together. The constructor
 * makes telemetry, the icon cache, the model core and the welcome overlay.
 * applicationDidFinishLaunching then builds the launcher models, panel window, panel, preview,
 * drag source, panel controller, shell and clipboard wiring in a fixed order, because each step
 * reads what the earlier ones made. Callbacks hold a QPointer to the delegate, so they do nothing
 * once it is gone. Open and reopen requests that come before the launch finishes are queued in
 * earlyLaunches_ and replayed by answerEarlyLaunches. Showing, hiding and toggling all go through
 * panelController_ and are no-ops until it exists.
 */
#include "Kivo/App/AppDelegate.h"

#include "Kivo/Search/ClipboardRow.h"

#include "Platform/Qt/QtGeometry.h"

#include "Kivo/ClipboardView/ClipboardImageProviders.h"
#include "Kivo/Launcher/LauncherContent.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Preview/LazyPreviewWindow.h"
#include "Kivo/Preview/QuickPreviewWindow.h"
#include "Kivo/Shell/AssistantSetup.h"
#include "Kivo/Settings/ExcludedAppDialog.h"
#include "Kivo/Settings/QuickCompanionWindow.h"
#include "KivoCore/Accessibility/MenuReader.h"
#include "Kivo/Shell/QuickWelcomeWindow.h"
#include "Kivo/Shell/WelcomeFlag.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

#include <utility>

namespace kivo {

namespace {

// Telemetry work is posted to the executor at utility priority, and the stop token is ignored. The
// lambdas capture the executor and clock by reference, so those must outlive the returned service.
std::unique_ptr<TelemetryService> telemetryFor(const AppDelegate::Services& services) {
    Executor& executor = services.model.base.executor;
    auto client = std::make_shared<TelemetryClient>(services.shell.http, services.shell.bundle,
                                                    [&executor](std::function<void()> work) {
                                                        executor.run(TaskPriority::utility,
                                                                     [work = std::move(work)](std::stop_token) { work(); });
                                                    });
    const Clock& clock = services.model.base.clock;
    return std::make_unique<TelemetryService>(TelemetryService::bundleAppID(services.shell.bundle),
                                              services.model.base.defaults, false,
                                              [&clock] { return clock.wallNow(); },
                                              TelemetryService::SDK::live(std::move(client)));
}

} // namespace

// modelServices() reads telemetry_ and icons_, so this works only while both are declared before
// core_. When no welcome window maker or compositing probe is injected, a QuickWelcomeWindow maker
// and a probe answering true are used.
AppDelegate::AppDelegate(Services services)
    : services_(std::move(services)),
      telemetry_(telemetryFor(services_)),
      icons_(std::make_unique<IconCache>(services_.desktop.iconProvider, services_.model.base.mainQueue)),
      core_(modelServices()),
      launchQuery_([this](std::string query) { core_.search().setQuery(std::move(query)); }),
      welcome_({services_.model.base.scheduler, services_.desktop.accessibility, services_.desktop.screens,
                services_.windows.makeWelcomeWindow ? services_.windows.makeWelcomeWindow
                                                    : [] { return std::unique_ptr<WelcomeWindow>(
                                                               std::make_unique<QuickWelcomeWindow>()); },
                [&sound = services_.model.reach.sound](std::string_view name) { sound.play(name); },
                services_.model.base.clock,
                services_.desktop.compositing ? services_.desktop.compositing : [] { return true; }}),
      activation_(services_.shell.activationPolicy ? *services_.shell.activationPolicy : ownPolicy_) {}

AppDelegate::~AppDelegate() = default;

// Returns a copy of the injected model services with three hooks added: telemetry, icon preloading
// and the assistant factory.
AppModel::Services AppDelegate::modelServices() {
    AppModel::Services model = services_.model;
    model.search.telemetry = telemetry_.get();
    // The raw icon cache pointer stays valid as long as the delegate owns icons_.
    model.search.preloadIcons = [icons = icons_.get()](std::vector<Command> commands) {
        return icons->preload(std::move(commands));
    };
    // Read when first asked, so a hook set after composition is still called.
    model.search.makeAssistant = [this](const Logger& log) {
        auto client = AssistantSetup::load(services_.shell.bundle,
                                           AssistantSetup::settingsFolder(services_.model.base.userFolders),
                                           services_.shell.http, services_.model.base.clock, log);
        // The secrets hook runs only when a client was actually loaded.
        if (client && services_.shell.secretsLoaded) services_.shell.secretsLoaded(log);
        return client;
    };
    return model;
}

void AppDelegate::applicationDidFinishLaunching() {
    // Under a test host only the guard is made and queued launches are answered. No panel or
    // controller exists, so later show requests fall through to the settings.
    if (services_.launch.testHost) {
        guard_ = new TestHostGuard(this);
        answerEarlyLaunches();
        return;
    }

    launchArguments_ = LaunchArguments(services_.launch.arguments);
    // Preloads are held until the release scheduled one second after the panel opens.
    icons_->holdPreloads();
    telemetry_->start();
    // A period that outlived the last run of Kivo is taken up before anything can start another.
    core_.keepAwake().resume(services_.model.base.clock.wallNow());
    // Decided once here from the stored defaults and the launch arguments, then reused by
    // OpeningAction::choose below.
    const bool welcomeDue = WelcomeFlag::takeDue(services_.model.base.defaults, launchArguments_->welcome);

    // The queued lambda may run after the delegate is destroyed; the QPointer then reads null and
    // nothing happens.
    QPointer<AppDelegate> self(this);
    // Written again once the launch has returned, as the menu would show a build updated meanwhile.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (StatusItem* item = self && self->shell_ ? self->shell_->statusItem() : nullptr)
                item->refreshVersionTitle(AppBuildInfo::fromBundle(self->services_.shell.bundle));
        },
        Qt::QueuedConnection);

    // The order matters. launcherContent() reads models_. makePreview needs panel_ and
    // panelWindow_. Drags close the preview. The panel controller captures drags_ and preview_.
    // startUpdater needs shell_.
    makeLauncherModels();
    panelWindow_ = services_.windows.makePanelWindow ? services_.windows.makePanelWindow(launcherContent())
                                                     : std::make_unique<QuickPanelWindow>(launcherContent());
    panel_ = std::make_unique<LauncherPanel>(LauncherPanel::Services{
        *panelWindow_, services_.model.base.scheduler, services_.model.base.clock, services_.desktop.accessibility,
        services_.desktop.screens, services_.model.base.defaults});
    makePreview();
    makeDrags();
    makePanelController();
    wirePanel();
    makeShell();
    wireClipboard();
    shell_->startUpdater();

    activeApps_->start();
    // launchQuery_ is told once the commands are in, so a query from the launch arguments can run
    // against them.
    core_.search().reload([self] {
        if (self) self->launchQuery_.commandsLoaded();
    });

    // Kept in openingAction_ as well as being opened now.
    openingAction_ = OpeningAction::choose(welcomeDue, *launchArguments_);
    open(*openingAction_);
    // Once the panel is on its way to the screen: asking whether there is a tray can take a
    // round trip on the session bus.
    shell_->installStatusItem();
    // After the panel's first frame, before the user has typed enough for rows with icons.
    services_.model.base.scheduler.schedule(Seconds(1), [self] {
        if (!self) return;
        self->icons_->readStockIcons();
        self->icons_->releasePreloads();
    });
    // Done last, once the panel and controller exist, so a queued request such as a toggle finds
    // something to act on.
    answerEarlyLaunches();
}

// The reason reaches only the injected quit hook; QCoreApplication::quit takes none.
void AppDelegate::quit(const std::string& why) {
    if (services_.shell.quit)
        services_.shell.quit(why);
    else
        QCoreApplication::quit();
}

void AppDelegate::answerEarlyLaunches() {
    // launched_ is set first so the replayed calls act instead of queueing again. std::exchange
    // empties the list before the loop runs.
    launched_ = true;
    for (const std::vector<std::string>& arguments : std::exchange(earlyLaunches_, {})) applicationOpenArguments(arguments);
}

void AppDelegate::makeShell() {
    const AppModel::Services::Base& base = services_.model.base;
    QPointer<AppDelegate> self(this);
    // Tray and hot key actions capture the QPointer and are dropped after the delegate is gone.
    shell_ = std::make_unique<AppShell>(
        AppShell::Services{
            .preferences = core_.preferences(),
            .hotKeyCenter = services_.shortcuts.hotKeyCenter,
            .keyboardLayout = services_.shortcuts.keyboardLayout,
            .printNotice = services_.shortcuts.printNotice,
            .printReady = services_.shortcuts.printReady,
            .bundle = services_.shell.bundle,
            .http = services_.shell.http,
            .updates = {base.executor, base.mainQueue, base.scheduler},
            .trayAvailable = services_.desktop.trayAvailable,
            .activation = activation_,
            .log = core_.log(),
        },
        AppShell::Actions{
            .toggle =
                [self](std::optional<Clock::TimePoint> pressedAt) {
                    if (self) self->toggle(pressedAt);
                },
            .showClipboard =
                [self] {
                    if (self) self->showClipboard();
                },
            // Unlike the hot key, the menu never hides a panel that is already shown.
            .showLauncher =
                [self] {
                    if (self) self->show(Content::launcher, "the tray menu");
                },
            .showSettings =
                [self] {
                    if (self) self->showSettings();
                },
            .quit =
                [self] {
                    // The reason string is what the quit hook receives.
                    if (self) self->quit("Quit in the tray menu");
                },
        });
}

void AppDelegate::wirePanel() {
    QPointer<AppDelegate> self(this);
    panel_->keys().onQuit = [self] {
        if (self) self->quit("Ctrl+Q in the panel");
    };
    panel_->onPresent = [self] {
        // Counted each time the panel is presented.
        if (self) self->telemetry_->launcherOpened();
    };
    panel_->onShown = [self](std::optional<Clock::TimePoint> shownAt) {
        if (self && self->panelController_) self->panelController_->panelShown(shownAt);
    };
    panel_->onDismiss = [self] {
        if (!self) return;
        self->telemetry_->setIsLauncherOpen(false);
        // false means the focus is not restored, as the panel is going away.
        self->preview_->closePreview(false);
    };
    panel_->onResignKey = [self] {
        if (self) self->hide("a focus loss");
    };
    // A file row copies the file; any other row leaves Command-C to the clipboard row.
    panel_->keys().onCopySelectedFile = [self] {
        if (!self || self->content() != Content::launcher) return false;
        // The false argument copies the file itself, while the path shortcut below passes true. If
        // no file is selected, the selected clipboard row is tried next.
        return self->core_.search().runs().copySelectedFile(false) || self->core_.search().runs().copySelectedClipboardItem();
    };
    panel_->keys().onCopySelectedFilePath = [self] {
        return self && self->content() == Content::launcher && self->core_.search().runs().copySelectedFile(true);
    };
    panel_->keys().onEmptyFieldBackspace = [self] {
        // Only in the launcher, when Backspace hits an empty search field: it leaves the files
        // scope if one is active.
        return self && self->content() == Content::launcher && self->core_.search().scopes().leaveFilesShortcut();
    };
    panel_->keys().onPreviewMove = [self](int delta) {
        if (self) self->core_.search().results().moveSelection(delta);
    };
    panel_->keys().onPreviewRun = [self](bool alternate) {
        if (self) self->core_.search().runs().runSelected(alternate);
    };
    // Alt+Return on a file or folder row shows it in the file manager.
    panel_->keys().onShowFileInFinder = [self] {
        // Handled only in the launcher while a file or folder is up for preview. It runs the
        // selection with false, whereas Return on a folder passes true.
        if (!self || self->content() != Content::launcher || !self->models_->viewState().previewFile()) return false;
        self->core_.search().runs().runSelected(false);
        return true;
    };
    panel_->onFilePreview = [self] {
        if (self) self->telemetry_->actionInvoked(UsageSignals::Feature::fileSearch, UsageSignals::Interaction::preview);
    };
    panel_->onFileDrop = [self] {
        if (self) self->telemetry_->actionInvoked(UsageSignals::Feature::fileSearch, UsageSignals::Interaction::drag);
    };
    // File rows coming on screen take the keyboard focus from the search field, and give it back
    // when they go; typing into the results hands it back as well (the panel's key routing).
    QObject::connect(&models_->viewState(), &LauncherViewState::showsFileResultsChanged, this, [self] {
        // Leaving file results always restores the search field's focus. Focus moves to the
        // results only while the launcher content is shown and the panel is presented.
        if (!self) return;
        if (!self->models_->viewState().showsFileResults())
            self->panel_->restoreSearchFocus();
        else if (self->content() == Content::launcher && self->panel_->isPresented())
            self->panel_->focusFileResults();
    });
}

void AppDelegate::protectionChanged(bool protect) {
    if (!panel_) return;
    // Worked example: isRequestingFileAccess is true and protect is false, so lifted is true. A
    // second false finds the flag already false and does not bring the window forward again.
    const bool lifted = panel_->isRequestingFileAccess && !protect;
    panel_->isRequestingFileAccess = protect;
    // The panel takes the keyboard back from the picker or dialog that held it.
    if (lifted && panel_->isPresented()) panelWindow_->makeKeyAndOrderFront();
}

void AppDelegate::makePreview() {
    // LazyPreviewWindow defers making the QuickPreviewWindow until the preview is first needed.
    previewWindow_ = services_.windows.makePreviewWindow
                         ? services_.windows.makePreviewWindow()
                         : std::make_unique<LazyPreviewWindow>([] { return std::make_unique<QuickPreviewWindow>(); });
    preview_ = std::make_unique<PreviewController>(PreviewController::Services{
        .panel = *panel_,
        .panelWindow = *panelWindow_,
        .window = *previewWindow_,
        .screens = services_.desktop.screens,
        .executor = services_.model.base.executor,
        .mainQueue = services_.model.base.mainQueue,
        .icons = services_.desktop.iconProvider,
        .limits = {},
    });
    LauncherPanel* panel = panel_.get();
    // These capture a raw panel pointer, which the delegate owns for as long as it owns preview_.
    preview_->handleFileCopyShortcut = [panel](const QKeyEvent& event) { return panel->keys().handleFileCopyShortcut(event); };
    preview_->handleClipboardKey = [panel](const QKeyEvent& event) { return panel->keys().handleClipboardKey(event); };
    preview_->checkFocusAfterTransition = [panel] { panel->resignKeyWindow(); };

    QPointer<AppDelegate> self(this);
    QObject::connect(&models_->viewState(), &LauncherViewState::previewFileChanged, this, [self] {
        if (self) self->preview_->updatePreview(self->models_->viewState().previewFile());
    });
    // Answers false once the delegate is gone.
    models_->viewState().actions().onClosePreview = [self] { return self && self->preview_->closePreview(true); };
    panel_->keys().onFileReturn = [self] {
        if (!self || self->content() != Content::launcher) return false;
        // A reference into the view state, read only within this call.
        const std::optional<Url>& file = self->models_->viewState().previewFile();
        if (!file) return false;
        // A folder has nothing to preview: Return opens it.
        if (self->models_->viewState().selectedKind() == Command::Kind::folder) {
            self->core_.search().runs().runSelected(true);
            return true;
        }
        // Telemetry counts a preview only when togglePreview reports true.
        if (self->preview_->togglePreview(*file)) self->panel_->onFilePreview();
        return true;
    };
}

void AppDelegate::makeDrags() {
    // This is null when an injected window is not a QuickPanelWindow. Window moves then do
    // nothing, and no root item gets the drag source.
    auto* quickWindow = dynamic_cast<QuickPanelWindow*>(panelWindow_.get());
    QPointer<AppDelegate> self(this);
    drags_ = std::make_unique<DragSource>(DragSource::Services{
        .panel = *panel_,
        .panelWindow = *panelWindow_,
        .icons = services_.desktop.iconProvider,
        .startWindowMove = [quickWindow] {
            if (quickWindow) quickWindow->startUserMove();
        },
        .closePreview = [self](bool restoreFocus) { return self && self->preview_->closePreview(restoreFocus); },
        .performDrag = {},
    });
    // The content loaded with the window, before there was a drag source to give it.
    if (QQuickItem* root = quickWindow ? quickWindow->view().rootObject() : nullptr)
        root->setProperty("drags", QVariant::fromValue(static_cast<QObject*>(drags_.get())));
}

void AppDelegate::makeLauncherModels() {
    const auto home = services_.model.base.userFolders.home();
    // The home folder is passed as a string, or as nullopt when the user folders report none.
    models_ = std::make_unique<LauncherModels>(LauncherModels::Services{
        .core = core_,
        .icons = *icons_,
        .iconProvider = services_.desktop.iconProvider,
        .mainQueue = services_.model.base.mainQueue,
        .clock = services_.model.base.clock,
        .clipboard = services_.clipboard.model,
        .clipboardPreferences = services_.clipboard.preferences,
        .home = home ? std::optional(home->string()) : std::nullopt,
    });

    QPointer<AppDelegate> self(this);
    LauncherViewState& viewState = models_->viewState();
    viewState.actions().onClose = [self] {
        if (self) self->hide("Escape in the launcher");
    };
    viewState.actions().onReviewFileAccess = [self] {
        if (self) self->reviewFileAccess();
    };
    // The folder picker and the indexing hold the panel open, as the history's dialogs do.
    core_.search().files().onAccessChange = [self](bool protect) {
        if (self) self->protectionChanged(protect);
    };
    // A run that fails after the panel went comes back to the launcher it left.
    core_.search().runs().onRun = [self] {
        // Before makePanelController has run, these outcomes are ignored.
        if (self && self->panelController_) self->panelController_->hideAfterRun();
    };
    core_.search().runs().onRunFailed = [self] {
        if (self && self->panelController_) self->panelController_->showAfterFailedRun();
    };
    // The last other app in front is the launcher's target when Kivo itself is in front.
    activeApps_ = std::make_unique<ActiveAppWatcher>(services_.model.reach.workspace, services_.model.base.scheduler,
                                                     services_.model.reach.ownPid,
                                                     services_.desktop.activeWindowChanges);
    activeApps_->onActivate = [self](const RunningApplication& app) {
        if (!self) return;
        if (self->panelController_) self->panelController_->appActivated(app);
        // The activated app's menus are fetched ahead of a search over them.
        self->core_.search().menus().prefetchMenus(app);
    };
    // There is no clipboard view, and so no close hook, when the models were made without a
    // clipboard.
    if (ClipboardView* clipboardView = models_->clipboardView())
        clipboardView->onClose = [self] {
            if (self) self->hide("the clipboard history closing");
        };
}

void AppDelegate::makePanelController() {
    QPointer<AppDelegate> self(this);
    auto* quickWindow = dynamic_cast<QuickPanelWindow*>(panelWindow_.get());
    // Needs drags_, preview_, panel_ and models_ to exist already. launcherHeight_ carries any
    // height the content reported before the controller existed.
    panelController_ = std::make_unique<PanelController>(
        PanelController::Services{
            .panel = *panel_,
            .model = core_.search(),
            .workspace = services_.model.reach.workspace,
            .screens = services_.desktop.screens,
            .defaults = services_.model.base.defaults,
            .clock = services_.model.base.clock,
            .mouseLocation = services_.desktop.mouseLocation,
            .ownPid = services_.model.reach.ownPid,
            .updateBackgroundDragging = [drags = drags_.get()] { drags->updateBackgroundDragging(); },
            .closePreview = [preview = preview_.get()](bool restoreFocus) { return preview->closePreview(restoreFocus); },
            .restoreSearchFocus =
                [panel = panel_.get(), viewState = &models_->viewState()] {
                    // Both the panel and the QML view state are told, so the window focus and the
                    // field's focus agree.
                    panel->restoreSearchFocus();
                    viewState->actions().restoreSearchFocus();
                },
            .clipboard = services_.clipboard.model,
            .contentChanged =
                [quickWindow, opened = services_.clipboard.opened](Content content) {
                    if (QQuickItem* root = quickWindow ? quickWindow->view().rootObject() : nullptr)
                        root->setProperty("showsClipboard", content == Content::clipboard);
                    // The opened hook runs only when switching to the clipboard content, and only
                    // if it was injected.
                    if (content == Content::clipboard && opened) opened();
                },
        },
        launcherHeight_);
}

void AppDelegate::wireClipboard() {
    ClipboardModel* clipboard = services_.clipboard.model;
    // Without a clipboard model none of the clipboard hooks or keys below are set, and those keys
    // stay unhandled.
    if (!clipboard) return;
    QPointer<AppDelegate> self(this);
    ClipboardRow::connect(
        core_.search(), *clipboard, [self] { return self ? self->launcherApp() : std::nullopt; },
        [self] { return self ? self->services_.model.base.clock.wallNow() : ClipboardEntry::Date{}; });
    clipboard->uses().onPaste = [self](const ClipboardPayload& payload, const std::optional<RunningApplication>& into,
                                ClipboardModel::Reply reply) {
        // Replies with a message instead of pasting when no paste service is injected.
        if (!self || !self->services_.clipboard.paste) return reply(std::string("Paste is unavailable."));
        self->services_.clipboard.paste(
            payload, into,
            [self](std::function<void(bool)> completion) {
                // completion gets false when there is no controller to dismiss the panel.
                if (!self || !self->panelController_) return completion(false);
                self->panelController_->dismissForPaste(std::move(completion));
            },
            std::move(reply));
    };
    clipboard->onSettings = [self] {
        if (self) self->presentClipboardSettings();
    };
    clipboard->uses().onInteraction = [self](bool paste) {
        // Copy or paste is recorded as one clipboard interaction.
        if (self && self->telemetry_)
            self->telemetry_->actionInvoked(UsageSignals::Feature::clipboard,
                                            paste ? UsageSignals::Interaction::paste : UsageSignals::Interaction::copy);
    };
    clipboard->list().onSearch = [self] {
        if (self && self->telemetry_) self->telemetry_->featureUsed(UsageSignals::Feature::clipboard);
    };
    // Quick Look of the history goes to the launcher's own preview window.
    clipboard->quickLook().onShow = [self](const std::vector<Url>& urls) {
        if (self) self->preview_->showPreview(urls);
    };
    clipboard->quickLook().onHide = [self] {
        if (self) self->preview_->closePreview(true);
    };
    panel_->onPreviewClosed = [self] {
        // The history's quick look is told when the panel's preview closes, whichever side closed
        // it.
        if (self && self->services_.clipboard.model) self->services_.clipboard.model->quickLook().didClose();
    };
    // Dialogs and drags of the history hold the panel open and keep its keys to themselves.
    clipboard->transfer().onProtect = [self](bool protect) {
        if (self) self->protectionChanged(protect);
    };
    panel_->keys().onClipboardKey = [self](const QKeyEvent& event) {
        // Keys reach the history only while it is the shown content.
        if (!self || !self->services_.clipboard.model || self->content() != Content::clipboard) return false;
        return self->services_.clipboard.model->keys().handle(KeyEvent::fromQt(event));
    };
    panel_->keys().onCopySelectedClipboard = [self] {
        if (!self || !self->services_.clipboard.model || self->content() != Content::clipboard) return false;
        // Always reports handled after running the copy action.
        self->services_.clipboard.model->actions().run(ClipboardAction::copy);
        return true;
    };
    // Started last, after every hook above is in place.
    clipboard->recording().start(std::nullopt, true);
}

void AppDelegate::show(Content content, const char* cause) {
    // Like the three forwarders below, this is a no-op before makePanelController has run.
    if (panelController_) panelController_->show(content, cause);
}

void AppDelegate::hide(const char* cause) {
    if (panelController_) panelController_->hide(cause);
}

void AppDelegate::toggle(std::optional<Clock::TimePoint> pressedAt) {
    if (panelController_) panelController_->toggle(pressedAt);
}

void AppDelegate::showClipboard() {
    if (panelController_) panelController_->showClipboard();
}

const std::optional<RunningApplication>& AppDelegate::launcherApp() const {
    // A static empty value lets the function return a reference when there is no controller.
    static const std::optional<RunningApplication> none;
    return panelController_ ? panelController_->launcherApp() : none;
}

PanelContent AppDelegate::launcherContent() {
    QPointer<AppDelegate> self(this);
    return PanelContent{
        .properties = models_->properties(),
        .prepareEngine =
            [icons = icons_.get(), rows = &models_->rows(), clipboardIcons = models_->clipboardIcons(),
             clipboard = services_.clipboard.model](QQmlEngine& engine) {
                LauncherContent::addIconProvider(engine, *icons, *rows);
                // The clipboard's icons are made only along with a clipboard.
                if (clipboard) addClipboardImageProviders(engine, *clipboard, clipboardIcons);
            },
        .accessibility = &services_.desktop.accessibility,
        .compositing = services_.desktop.compositing,
        .watchFocus = services_.desktop.watchFocus,
        .holdsFocus = services_.desktop.holdsFocus,
        .noteFocus = services_.desktop.noteFocus,
        .watchShowing = services_.desktop.watchShowing,
        .startWindowMove = services_.desktop.startWindowMove,
        // The content reports its first height while it loads, before there is a panel to size.
        .onHeightChange =
            [self](double height, bool animated) {
                if (!self) return;
                // Before the controller exists, the height is stored in launcherHeight_, which
                // makePanelController passes on.
                if (self->panelController_)
                    self->panelController_->launcherHeightChanged(height, animated);
                else
                    self->launcherHeight_ = height;
            },
    };
}

void AppDelegate::open(const OpeningAction& action) {
    switch (action.kind) {
    case OpeningAction::Kind::nothing:
        return;
    // The launcher opens when the overlay reaches its hold point.
    case OpeningAction::Kind::welcome: {
        QPointer<AppDelegate> self(this);
        const Point mouse = toPoint(services_.desktop.mouseLocation());
        // The welcome plays on the screen under the mouse pointer; its completion shows the
        // launcher.
        welcome_.play(screenContaining(services_.desktop.screens.screens(), mouse), true, [self] {
            if (self) self->show(Content::launcher, "the welcome");
        });
        return;
    }
    case OpeningAction::Kind::launcher:
        show(Content::launcher, "a show request");
        // The query is typed after the show, so it lands in the launcher that is opening.
        if (action.query) launchQuery_.type(*action.query);
        return;
    case OpeningAction::Kind::clipboard:
        showClipboard();
        return;
    case OpeningAction::Kind::toggle:
        // Called without a press time, unlike a hot key toggle.
        toggle();
        return;
    }
}

CompanionWindow& AppDelegate::companion() {
    // Made on first use and kept. Later calls return the same window.
    if (companion_) return *companion_;
    QPointer<AppDelegate> self(this);
    CompanionView::Callbacks callbacks;
    callbacks.openAccessibilitySettings = [self](std::function<void(const std::string&)> told) {
        if (self) self->core_.search().menus().grantAccessibility(std::move(told));
    };
    callbacks.lastAccessibilityGrant = [self]() -> std::optional<std::string> {
        if (!self) return std::nullopt;
        return self->core_.search().menus().accessibilityGrantMessage();
    };
    callbacks.clearHistory = [self] {
        if (self) self->core_.search().clearUsageHistory();
    };
    callbacks.learningChanged = [self] {
        if (self) self->core_.search().refreshUsageRanking();
    };
    // The preferences observer answers both changes, whoever makes them.
    callbacks.prefetchChanged = [] {};
    callbacks.menuReadingChanged = [] {};
    // The update check is offered only if an updater existed when the window was made, and it is
    // checked again on each call.
    if (shell_ && shell_->updater())
        callbacks.checkForUpdates = [self] {
            if (self && self->shell_ && self->shell_->updater()) self->shell_->updater()->checkForUpdates();
        };
    IconProvider& icons = services_.desktop.iconProvider;
    const auto home = services_.model.base.userFolders.home();
    CompanionWindow::MakeHost makeHost = services_.windows.makeCompanionWindow;
    if (!makeHost)
        makeHost = [&icons](CompanionView& view) -> std::unique_ptr<CompanionWindowHost> {
            return std::make_unique<QuickCompanionWindow>(view, [&icons] { return icons.appIcon(); });
        };
    companion_ = std::make_unique<CompanionWindow>(
        CompanionView::Services{
            .preferences = core_.preferences(),
            .shortcuts = shell_ ? &shell_->shortcuts() : nullptr,
            .clipboardShortcuts = shell_ ? &shell_->clipboardShortcuts() : nullptr,
            .fileSearch = &core_.search(),
            .workspace = services_.model.reach.workspace,
            .bundle = services_.shell.bundle,
            .accessibility = services_.desktop.accessibility,
            .loginItems = services_.shell.loginItems,
            .scheduler = &services_.model.base.scheduler,
            .executor = &services_.model.base.executor,
            .mainQueue = &services_.model.base.mainQueue,
            .loginItemsAvailable = services_.shell.loginItemsAvailable,
            .hasAccessibilityPermission =
                [otherApps = services_.model.sources.otherApps] {
                    // The permission is reported as missing when there is no other-apps source to
                    // read menus from.
                    return otherApps && MenuReader::hasPermission(*otherApps);
                },
            .clipboard = services_.clipboard.model,
            .clipboardPreferences = services_.clipboard.preferences,
            .chooseApps = services_.clipboard.chooseExcludedApps ? services_.clipboard.chooseExcludedApps
                                                       : ExcludedAppDialog::picker({"/usr/share/applications"}),
            .home = home ? std::optional(home->string()) : std::nullopt,
            .hasAssistant = [self] { return self && self->core_.assistant(); },
            .assistantFolder = AssistantSetup::settingsFolder(services_.model.base.userFolders).string(),
        },
        std::move(callbacks), activation_, makeHost);
    companion_->onQuit = [self] {
        if (self) self->quit("Ctrl+Q in the settings window");
    };
    return *companion_;
}

void AppDelegate::showSettings() { companion().show(); }

bool AppDelegate::applicationShouldHandleReopen() {
    // Before the launch the window would miss the shortcuts and the panel it shows.
    if (!launched_) {
        // An empty argument list is queued and later replayed through applicationOpenArguments.
        earlyLaunches_.push_back({});
        return false;
    }
    showSettings();
    return false;
}

void AppDelegate::applicationOpenArguments(const std::vector<std::string>& arguments) {
    // A `kivo --toggle` that reached this Kivo before its panel was made would otherwise find
    // nothing to toggle and open the settings, as a plain second start does.
    if (!launched_) {
        earlyLaunches_.push_back(arguments);
        return;
    }
    const LaunchArguments launch(arguments);
    // The welcome is due here only if these arguments ask for it, unlike at launch, where the
    // stored flag also counts.
    const OpeningAction action = OpeningAction::choose(launch.welcome, launch);
    // With nothing to open, or no panel as under a test host, the request falls back to showing
    // the settings.
    if (action.kind == OpeningAction::Kind::nothing || !panel_) {
        applicationShouldHandleReopen();
        return;
    }
    open(action);
}

// The window comes up while the panel is still fading out.
void AppDelegate::presentClipboardSettings() {
    // Hiding first lets the settings window come up while the panel fades out.
    hide("the clipboard settings opening");
    companion().presentClipboard();
}

void AppDelegate::reviewFileAccess() {
    // As with the clipboard settings, the panel is hidden before the window opens on the folders
    // page.
    hide("the file access settings opening");
    companion().presentFileFolders();
}

} // namespace kivo
