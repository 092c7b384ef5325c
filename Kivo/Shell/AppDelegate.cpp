#include "Kivo/Shell/AppDelegate.h"

#include "Kivo/Search/ClipboardLauncherRow.h"

#include "Platform/Qt/QtGeometry.h"

#include "Kivo/Icons/IconImageProvider.h"
#include "Kivo/Icons/IconAccentColor.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Panel/LauncherPosition.h"
#include "Kivo/Preview/QuickPreviewWindow.h"
#include "Kivo/Search/FolderDialog.h"
#include "Kivo/Shell/AssistantSetup.h"
#include "Kivo/Settings/QuickCompanionWindow.h"
#include "Kivo/Shell/QuickWelcomeWindow.h"

#include <cstdio>
#include "Kivo/Shell/WelcomeFlag.h"
#include "Platform/Linux/X11Compositing.h"
#include "KivoCore/Accessibility/MenuPrivacy.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace kivo {

AppDelegate::AppDelegate(Services services)
    : services_(std::move(services)), preferences_(services_.defaults, FileFolderAccess::Environment::current(services_.userFolders)), log_(services_.logSink),
      usage_(services_.defaults),
      welcome_({services_.scheduler, services_.accessibility, services_.screens,
                services_.makeWelcomeWindow ? services_.makeWelcomeWindow
                                            : [] { return std::unique_ptr<WelcomeWindow>(
                                                       std::make_unique<QuickWelcomeWindow>()); },
                // This desktop has no named system sounds; the overlay plays silently.
                [](std::string_view) {}, &services_.clock,
                services_.compositing ? services_.compositing : x11CompositingManagerRunning}),
      activation_(services_.activationPolicy ? *services_.activationPolicy : ownPolicy_) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    if (services_.testHost) {
        guard_ = new TestHostGuard(this);
        return;
    }

    launchArguments_ = LaunchArguments(services_.arguments);
    makeTelemetry();
    telemetry_->start();
    makeRunner();
    // A period that outlived the last run of Kivo is taken up before anything can start another.
    keepAwake_->resume(services_.clock.wallNow());
    const bool welcomeDue = WelcomeFlag::takeDue(services_.defaults, launchArguments_->welcome);

    QPointer<AppDelegate> self(this);
    // Written again once the launch has returned, as the menu would show a build updated meanwhile.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->statusItem_) self->statusItem_->refreshVersionTitle(AppBuildInfo::fromBundle(self->services_.bundle));
        },
        Qt::QueuedConnection);

    makeLauncherModels();
    panelWindow_ = services_.makePanelWindow(launcherContent());
    panel_ = std::make_unique<LauncherPanel>(LauncherPanel::Services{
        *panelWindow_, services_.scheduler, services_.clock, services_.accessibility, services_.screens,
        services_.defaults});
    makePreview();
    makeDrags();
    wirePanel();
    registerShortcuts();
    wireClipboard();
    makeUpdater();
    // After the updater: the menu offers the update check only when there is one.
    installStatusItem();

    activeApps_->start();
    model_->reload([self] {
        if (!self) return;
        self->commandsLoaded_ = true;
        if (auto query = std::exchange(self->pendingQuery_, std::nullopt)) self->model_->setQuery(std::move(*query));
    });

    openingAction_ = OpeningAction::choose(welcomeDue, *launchArguments_);
    open(*openingAction_);
}

void AppDelegate::makeRunner() {
    processes_ = std::make_unique<ProcessStarter>(services_.processLauncher, services_.mainQueue, log_.run,
                                                  services_.translateTool);
    keepAwake_ = std::make_unique<KeepAwake>(services_.defaults, *processes_, services_.ownPid);
    runner_ = std::make_unique<CommandRunner>(CommandRunner::Services{
        .workspace = services_.workspace,
        .processes = *processes_,
        .keepAwake = *keepAwake_,
        .screenLock = services_.screenLock,
        .sound = services_.sound,
        .appleEvents = services_.appleEvents,
        .executor = services_.executor,
        .mainQueue = services_.mainQueue,
        .clock = services_.clock,
        .log = log_.run,
    });
}

void AppDelegate::registerShortcuts() {
    hotKeys_ = std::make_unique<HotKeys>(services_.hotKeyCenter);
    QPointer<AppDelegate> self(this);
    shortcuts_ = std::make_unique<ShortcutController>(preferences_, ShortcutController::KeyPath::launcherShortcut,
                                                      *hotKeys_, services_.keyboardLayout);
    shortcuts_->action = [self] {
        if (self) self->toggle();
    };
    shortcuts_->onChange = [self] {
        if (self && self->statusItem_) self->statusItem_->setShortcutLabel(self->shortcuts_->label());
    };
    shortcuts_->restore();
    clipboardShortcuts_ = std::make_unique<ShortcutController>(
        preferences_, ShortcutController::KeyPath::clipboardShortcut, *hotKeys_, services_.keyboardLayout);
    clipboardShortcuts_->action = [self] {
        if (self) self->showClipboard();
    };
    clipboardShortcuts_->restore();
    // A stolen hot key fails silently otherwise; the settings window keeps the error as well.
    for (const ShortcutController* controller : {shortcuts_.get(), clipboardShortcuts_.get()})
        if (const auto notice = controller->registrationNotice()) {
            if (services_.printNotice)
                services_.printNotice(*notice);
            else
                std::fprintf(stderr, "%s\n", notice->c_str());
        }
}

void AppDelegate::makeTelemetry() {
    Executor& executor = services_.executor;
    auto client = std::make_shared<TelemetryClient>(services_.http, services_.bundle,
                                                    [&executor](std::function<void()> work) {
                                                        executor.run(TaskPriority::utility,
                                                                     [work = std::move(work)](std::stop_token) { work(); });
                                                    });
    Clock& clock = services_.clock;
    telemetry_ = std::make_unique<TelemetryService>(TelemetryService::bundleAppID(services_.bundle), services_.defaults,
                                                    false, [&clock] { return clock.wallNow(); },
                                                    TelemetryService::SDK::live(std::move(client)));
}

void AppDelegate::makeUpdater() {
    updater_ = Updater::fromBundle(services_.bundle, services_.http,
                                   {services_.executor, services_.mainQueue, services_.scheduler});
    if (!updater_) return;
    QPointer<AppDelegate> self(this);
    updater_->onNotice = [self](const Updater::Notice& notice) {
        if (self) self->tell(notice);
    };
    updater_->start();
}

void AppDelegate::tell(const Updater::Notice& notice) {
    const QString title = QString::fromStdString(notice.title);
    QString message = QString::fromStdString(notice.message);
    if (notice.link) message += QStringLiteral("\n\n") + QString::fromStdString(notice.link->string());
    if (notice.userInitiated) {
        // Not modal: a nested event loop here would stall the panel and the hot keys behind it.
        auto* box = new QMessageBox(notice.kind == Updater::Notice::Kind::failed ? QMessageBox::Warning
                                                                                 : QMessageBox::Information,
                                    title, message);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // While the updater's dialog is up Kivo is a regular app, as with the settings window.
        activation_.updateWillShow();
        QPointer<AppDelegate> self(this);
        connect(box, &QMessageBox::finished, this, [self] {
            if (self) self->activation_.updateDidEnd();
        });
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        box->show();
        return;
    }
    if (QSystemTrayIcon* tray = statusItem_ ? statusItem_->trayIcon() : nullptr) {
        tray->showMessage(title, message);
        return;
    }
    log_.run.notice("%{public}s: %{public}s", notice.title, message.toStdString());
}

void AppDelegate::installStatusItem() {
    statusItem_ = std::make_unique<StatusItem>(services_.bundle, shortcuts_->label(), updater_ != nullptr,
                                               services_.trayAvailable);
    QPointer<AppDelegate> self(this);
    // Unlike the hot key, the menu never hides a panel that is already shown.
    statusItem_->onShowLauncher = [self] {
        if (self) self->show(Content::launcher);
    };
    statusItem_->onSettings = [self] {
        if (self) self->showSettings();
    };
    statusItem_->onCheckForUpdates = [self] {
        if (self && self->updater_) self->updater_->checkForUpdates();
    };
    statusItem_->onQuit = [] { QCoreApplication::quit(); };
}

void AppDelegate::wirePanel() {
    QPointer<AppDelegate> self(this);
    panel_->onQuit = [] { QCoreApplication::quit(); };
    panel_->onPresent = [self] {
        if (self) self->telemetry_->launcherOpened();
    };
    panel_->onDismiss = [self] {
        if (!self) return;
        self->telemetry_->setIsLauncherOpen(false);
        self->preview_->closePreview(false);
    };
    panel_->onResignKey = [self] {
        if (self) self->hide();
    };
    // A file row copies the file; any other row leaves Command-C to the clipboard row.
    panel_->onCopySelectedFile = [self] {
        if (!self || self->content_ != Content::launcher) return false;
        return self->model_->copySelectedFile(false) || self->model_->copySelectedClipboardItem();
    };
    panel_->onCopySelectedFilePath = [self] {
        return self && self->content_ == Content::launcher && self->model_->copySelectedFile(true);
    };
    panel_->onEmptyFieldBackspace = [self] {
        return self && self->content_ == Content::launcher && self->model_->leaveFilesShortcut();
    };
    panel_->onPreviewMove = [self](int delta) {
        if (self) self->model_->moveSelection(delta);
    };
    panel_->onPreviewRun = [self](bool alternate) {
        if (self) self->model_->runSelected(alternate);
    };
}

void AppDelegate::makePreview() {
    previewWindow_ = services_.makePreviewWindow ? services_.makePreviewWindow()
                                                 : std::make_unique<QuickPreviewWindow>();
    preview_ = std::make_unique<PreviewController>(PreviewController::Services{
        .panel = *panel_,
        .panelWindow = *panelWindow_,
        .window = *previewWindow_,
        .screens = services_.screens,
        .executor = services_.executor,
        .mainQueue = services_.mainQueue,
        .icons = services_.iconProvider,
        .limits = {},
    });
    LauncherPanel* panel = panel_.get();
    preview_->handleFileCopyShortcut = [panel](const QKeyEvent& event) { return panel->handleFileCopyShortcut(event); };
    preview_->handleClipboardKey = [panel](const QKeyEvent& event) { return panel->handleClipboardKey(event); };
    preview_->checkFocusAfterTransition = [panel] { panel->resignKeyWindow(); };

    QPointer<AppDelegate> self(this);
    QObject::connect(viewState_.get(), &LauncherViewState::previewFileChanged, this, [self] {
        if (self) self->preview_->updatePreview(self->viewState_->previewFile());
    });
    viewState_->onClosePreview = [self] { return self && self->preview_->closePreview(true); };
    panel_->onFileReturn = [self] {
        if (!self || self->content_ != Content::launcher) return false;
        const std::optional<Url>& file = self->viewState_->previewFile();
        if (!file) return false;
        if (self->preview_->togglePreview(*file)) self->panel_->onFilePreview();
        return true;
    };
}

void AppDelegate::makeDrags() {
    auto* quickWindow = dynamic_cast<QuickPanelWindow*>(panelWindow_.get());
    QPointer<AppDelegate> self(this);
    drags_ = std::make_unique<DragSource>(DragSource::Services{
        .panel = *panel_,
        .panelWindow = *panelWindow_,
        .icons = services_.iconProvider,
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
    assistant_ = AssistantSetup::load(services_.bundle, AssistantSetup::settingsFolder(), services_.http,
                                      services_.clock, log_.ovix);
    icons_ = std::make_unique<IconCache>(services_.iconProvider, services_.mainQueue);
    model_ = std::make_unique<SearchModel>(SearchModel::Services{
        .preferences = preferences_,
        .usage = usage_,
        .executor = services_.executor,
        .main = services_.mainQueue,
        .scheduler = services_.scheduler,
        .clock = services_.clock,
        .ovixLog = log_.ovix,
        .telemetry = telemetry_.get(),
        .preloadIcons = [icons = icons_.get()](std::vector<Command> commands) {
            return icons->preload(std::move(commands));
        },
        .resolverContext = {},
        .assistantClient = [assistant = assistant_] { return assistant; },
        .commandList = services_.commandList,
        .isMenuData = [](const Command& command) { return MenuPrivacy::isData(command); },
        .runRow = [runner = runner_.get()](const ResultRow& row) { runner->run(row); },
        .runFile = [runner = runner_.get()](const Url& file, bool open) { runner->run(file, open); },
        .hasAccessibilityPermission = {},
        .settingsGuide = nullptr,
        .chooseFolders = FolderDialog::picker(preferences_.folderEnvironment()),
        .copyFile = copyFileToClipboard,
        .fileRanker = AssistantSetup::fileRanker(assistant_),
        .accessibility = services_.otherApps,
        .appIcon = [&provider = services_.iconProvider](const RunningApplication& app) -> std::optional<QIcon> {
            if (!app.bundleURL) return std::nullopt;
            QIcon icon = provider.iconForFile(app.bundleURL->path());
            if (icon.isNull()) return std::nullopt;
            return icon;
        },
        .accentColor = [](const QIcon& icon) {
            const int side = IconAccentColor::sampleSize * 4;
            return IconAccentColor::color(icon.pixmap(side, side).toImage(), IconAccentColor::configuredMethod());
        },
        .openURL = [&workspace = services_.workspace, log = log_.run](const Url& url) {
            workspace.open(url, [log](bool opened) {
                if (!opened) log.error("%{public}s did not open", "Accessibility settings");
            });
        },
    });
    rows_ = std::make_unique<ResultRowsModel>(*model_, preferences_);
    scopeState_ = std::make_unique<ScopeState>(
        *model_, ScopeState::Services{.hasAppIcon = [icons = icons_.get()] { return icons->menuIcon().has_value(); },
                                      .systemAccent = {}});
    viewState_ = std::make_unique<LauncherViewState>(*model_, preferences_, services_.mainQueue);

    QPointer<AppDelegate> self(this);
    viewState_->onRun = [self](const ResultRow& row, bool alternate) {
        if (self) self->model_->run(row, alternate);
    };
    viewState_->onClose = [self] {
        if (self) self->hide();
    };
    viewState_->onChooseFileFolders = [self] {
        if (self) self->model_->chooseFileFolders();
    };
    // Without a settings window, reviewing the folders means choosing them again.
    viewState_->onReviewFileAccess = [self] {
        if (self) self->model_->chooseFileFolders();
    };
    viewState_->onPrepareFiles = [self] {
        if (self) self->model_->prepareFiles();
    };
    viewState_->canSearchFilesWithOvix = [self] {
        return self && self->assistant_ && self->model_->files().index();
    };
    model_->onRun = [self] {
        if (self) self->hide();
    };
    wireMenus();
}

void AppDelegate::wireMenus() {
    QPointer<AppDelegate> self(this);
    QObject::connect(model_.get(), &SearchModel::menuAppChanged, this, [self] {
        if (!self) return;
        self->icons_->setMenuIcon(self->model_->menuAppIcon());
        self->scopeState_->setAppColors(self->model_->menuAppColor(), std::nullopt);
    });
    viewState_->onOpenMenuSettings = [self] {
        if (self) self->model_->openMenuSettings();
    };
    preferences_.addObserver([self](KivoPreferences::Key key) {
        if (!self) return;
        if (key == KivoPreferences::Key::hideMenuData) self->model_->menuReadingChanged();
        if (key == KivoPreferences::Key::prefetchMenus && !self->preferences_.prefetchMenus())
            self->model_->cancelMenuPrefetch();
    });
    // The last other app in front is the launcher's target when Kivo itself is in front.
    activeApps_ = std::make_unique<ActiveAppWatcher>(services_.workspace, services_.scheduler, services_.ownPid);
    activeApps_->onActivate = [self](const RunningApplication& app) {
        if (!self) return;
        self->lastApp_ = app;
        self->model_->prefetchMenus(app);
    };
}

void AppDelegate::wireClipboard() {
    ClipboardModel* clipboard = services_.clipboard;
    if (!clipboard) return;
    QPointer<AppDelegate> self(this);
    ClipboardLauncherRow::connect(
        *model_, *clipboard, [self] { return self ? self->launcherApp_ : std::nullopt; },
        [self] { return self ? self->services_.clock.wallNow() : ClipboardEntry::Date{}; });
    clipboard->onPaste = [self](const ClipboardPayload& payload, const std::optional<RunningApplication>& into,
                                ClipboardModel::Reply reply) {
        if (!self || !self->services_.pasteClipboard) return reply(std::string("Paste is unavailable."));
        self->services_.pasteClipboard(
            payload, into,
            [self](std::function<void(bool)> completion) {
                if (!self || !self->panel_) return completion(false);
                self->panel_->dismissForPaste(std::move(completion));
            },
            std::move(reply));
    };
    clipboard->onSettings = [self] {
        if (self) self->presentClipboardSettings();
    };
    clipboard->onInteraction = [self](bool paste) {
        if (self && self->telemetry_)
            self->telemetry_->actionInvoked(UsageSignals::Feature::clipboard,
                                            paste ? UsageSignals::Interaction::paste : UsageSignals::Interaction::copy);
    };
    clipboard->onSearch = [self] {
        if (self && self->telemetry_) self->telemetry_->featureUsed(UsageSignals::Feature::clipboard);
    };
    clipboard->start(std::nullopt, true);
}

void AppDelegate::hide() {
    if (!panel_) return;
    QPointer<AppDelegate> self(this);
    // The content is read when the fade ends: a switch during the fade closes what is shown then.
    panel_->dismiss([self] {
        if (self) self->closeContent(self->content_);
    });
}

void AppDelegate::toggle() {
    if (panel_ && panel_->isPresented() && content_ == Content::launcher) return hide();
    show(Content::launcher);
}

void AppDelegate::showClipboard() {
    if (panel_ && panel_->isPresented() && content_ == Content::clipboard) return hide();
    show(Content::clipboard);
}

std::optional<RunningApplication> AppDelegate::frontApp() {
    std::optional<RunningApplication> front = services_.workspace.frontmostApplication();
    if (front && front->processIdentifier != services_.ownPid) {
        lastApp_ = front;
        return front;
    }
    return lastApp_;
}

void AppDelegate::openContent(Content content) {
    content_ = content;
    if (content == Content::launcher) model_->panelDidOpen(launcherApp_);
    if (content == Content::clipboard && services_.clipboard) services_.clipboard->open(ClipboardModel::Mode::paste, launcherApp_);
}

void AppDelegate::closeContent(Content content) {
    if (content == Content::launcher) model_->panelDidClose();
    if (content == Content::clipboard && services_.clipboard) services_.clipboard->close();
}

void AppDelegate::show(Content content) {
    if (!panel_) return;
    panel_->allowsBackgroundDragging = content == Content::launcher;
    drags_->updateBackgroundDragging();
    const auto height = [&] {
        return content_ == Content::clipboard ? clipboardHeight : launcherHeight_;
    };
    if (!panel_->isVisible()) {
        const std::optional<Screen> screen = screenContaining(services_.screens.screens(), toPoint(services_.mouseLocation()));
        launcherApp_ = frontApp();
        openContent(content);
        panel_->resize(height(), false);
        // Without a display under the pointer the panel opens where it was last.
        if (screen) panel_->setFrameOrigin(LauncherPosition::origin(*screen, panel_->frame().size(), services_.defaults));
    } else if (content_ != content) {
        closeContent(content_);
        openContent(content);
        panel_->resize(height(), false);
    }
    panel_->present();
}

PanelContent AppDelegate::launcherContent() {
    QPointer<AppDelegate> self(this);
    return PanelContent{
        .properties = {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(model_.get()))},
                       {QStringLiteral("rows"), QVariant::fromValue(static_cast<QObject*>(rows_.get()))},
                       {QStringLiteral("scopeState"), QVariant::fromValue(static_cast<QObject*>(scopeState_.get()))},
                       {QStringLiteral("viewState"), QVariant::fromValue(static_cast<QObject*>(viewState_.get()))}},
        .prepareEngine =
            [icons = icons_.get(), rows = rows_.get()](QQmlEngine& engine) {
                engine.addImageProvider(QString::fromLatin1(ResultRowsModel::iconProviderName),
                                        new IconImageProvider(*icons, [rows](const std::string& id) {
                                            return rows->command(id);
                                        }));
            },
        .accessibility = &services_.accessibility,
        // The content reports its first height while it loads, before there is a panel to size.
        .onHeightChange =
            [self](double height, bool animated) {
                if (!self) return;
                self->launcherHeight_ = height;
                // The clipboard history keeps its own height while the launcher view is hidden.
                if (self->panel_ && self->content_ == Content::launcher) self->panel_->resize(height, animated);
            },
    };
}

void AppDelegate::typeWhenLoaded(std::string query) {
    if (commandsLoaded_) {
        model_->setQuery(std::move(query));
        return;
    }
    pendingQuery_ = std::move(query);
}

void AppDelegate::open(const OpeningAction& action) {
    switch (action.kind) {
    case OpeningAction::Kind::nothing:
        return;
    // The launcher opens when the overlay reaches its hold point.
    case OpeningAction::Kind::welcome: {
        QPointer<AppDelegate> self(this);
        welcome_.play(screenContaining(services_.screens.screens(), toPoint(services_.mouseLocation())), true, [self] {
            if (self) self->show(Content::launcher);
        });
        return;
    }
    case OpeningAction::Kind::launcher:
        show(Content::launcher);
        if (action.query) typeWhenLoaded(*action.query);
        return;
    case OpeningAction::Kind::clipboard:
        showClipboard();
        return;
    }
}

CompanionWindow& AppDelegate::companion() {
    if (companion_) return *companion_;
    QPointer<AppDelegate> self(this);
    CompanionView::Callbacks callbacks;
    // The General page, which asks for Accessibility, is not built yet.
    callbacks.openAccessibilitySettings = [] {};
    callbacks.clearHistory = [self] {
        if (self && self->model_) self->model_->clearUsageHistory();
    };
    callbacks.learningChanged = [self] {
        if (self && self->model_) self->model_->refreshUsageRanking();
    };
    // Menus are neither read ahead nor cached yet, so there is nothing to stop or forget.
    callbacks.prefetchChanged = [] {};
    callbacks.menuReadingChanged = [] {};
    if (updater_)
        callbacks.checkForUpdates = [self] {
            if (self && self->updater_) self->updater_->checkForUpdates();
        };
    IconProvider& icons = services_.iconProvider;
    CompanionWindow::MakeHost makeHost = services_.makeCompanionWindow;
    if (!makeHost)
        makeHost = [&icons](CompanionView& view) -> std::unique_ptr<CompanionWindowHost> {
            return std::make_unique<QuickCompanionWindow>(view, [&icons] { return icons.appIcon(); });
        };
    companion_ = std::make_unique<CompanionWindow>(
        CompanionView::Services{
            .preferences = preferences_,
            .shortcuts = shortcuts_.get(),
            .clipboardShortcuts = clipboardShortcuts_.get(),
            .fileSearch = model_.get(),
            .workspace = services_.workspace,
            .bundle = services_.bundle,
            .accessibility = services_.accessibility,
        },
        std::move(callbacks), activation_, makeHost);
    return *companion_;
}

void AppDelegate::showSettings() { companion().show(); }

bool AppDelegate::applicationShouldHandleReopen() {
    showSettings();
    return false;
}

void AppDelegate::applicationOpenArguments(const std::vector<std::string>& arguments) {
    const LaunchArguments launch(arguments);
    const OpeningAction action = OpeningAction::choose(launch.welcome, launch);
    if (action.kind == OpeningAction::Kind::nothing || !panel_) {
        applicationShouldHandleReopen();
        return;
    }
    open(action);
}

// The window comes up while the panel is still fading out.
void AppDelegate::presentClipboardSettings() {
    hide();
    companion().presentClipboard();
}

void AppDelegate::reviewFileAccess() {
    hide();
    companion().presentFileFolders();
}

} // namespace kivo
