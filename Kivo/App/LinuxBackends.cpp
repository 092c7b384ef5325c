#include "Kivo/App/LinuxBackends.h"

#include "Kivo/Runner/DesktopCatalog.h"
#include "Kivo/Runner/ProgramLookup.h"
#include "Platform/Linux/InotifyFolderWatcher.h"

#include "Aurora/AuroraLoadingGlow.h"
#include "Kivo/Runner/QtScreenGrab.h"
#include "Kivo/Clipboard/ClipboardHistoryLocation.h"
#include "Kivo/Settings/ExcludedAppDialog.h"
#include "Kivo/Clipboard/ClipboardPasteService.h"
#include "Platform/Linux/Atspi/AtspiAccessibility.h"
#include "Platform/Linux/SecretMemory.h"
#include "Kivo/Shell/ReleaseAtRest.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/PlistUserDefaults.h"
#include "Platform/Linux/SyslogSink.h"
#include "Platform/Linux/SystemAccessibilitySettings.h"
#include "Platform/Linux/XdgDesktopApplications.h"
#include "Platform/Linux/X11ActiveProcess.h"
#include "Platform/Linux/XTestAppKeyboard.h"
#include "Platform/Linux/X11ActiveWindowWatch.h"
#include "Platform/Linux/X11Compositing.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/X11ServerTime.h"
#include "Platform/Linux/XcbHotKeyCenter.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Memory/MemoryHotKeyCenter.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Qt/Linux/PortalHotKeyCenter.h"
#include "Platform/Qt/QtScreens.h"
#include "Platform/Qt/Linux/X11ActiveWindowFilter.h"
#include "Platform/Qt/Linux/X11FocusFilter.h"
#include "Platform/Qt/Linux/X11FocusReturn.h"
#include "Platform/Qt/Linux/X11ShowingFilter.h"
#include "Platform/Qt/Linux/X11WindowMove.h"
#include "Platform/Qt/Linux/X11HotKeyFilter.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QSystemTrayIcon>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace kivo {

// The parts that need the Qt application.
class LinuxDesktop {
public:
    LinuxDesktop(QGuiApplication& application, const Bundle& bundle, const DesktopSession& session,
                 SystemAccessibilitySettings::Desktop settings)
        : accessibility(SystemAccessibilitySettings::processEnvironment(), std::move(settings)),
          menuKeys(application.platformName() == QLatin1String("xcb") && session.postsPasteKeystroke()
                       ? std::make_unique<XTestAppKeyboard>()
                       : nullptr),
          otherApps(menuKeys.get()),
          icons(bundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment())) {
        // On X11 the hot keys are grabbed on Qt's own connection, whose events Qt reads. In a
        // Wayland session a grab on XWayland fires only while an X11 window has the focus, so
        // the desktop's portal binds them; without a desktop (offscreen) they stay in memory.
        application_ = &application;
        if (auto* native = application.nativeInterface<QNativeInterface::QX11Application>()) {
            x11 = native->connection();
            if (x11) root = xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
        }
        if (x11) {
            keyboardLayout = XkbKeyboardLayout::fromConnection(x11);
            activeWindow = std::make_unique<X11ActiveWindowWatch>(x11, root);
            activeWindowFilter_ = std::make_unique<X11ActiveWindowFilter>(*activeWindow);
            application.installNativeEventFilter(activeWindowFilter_.get());
        }
        const bool headless = application.platformName() == QLatin1String("offscreen") ||
                              application.platformName() == QLatin1String("minimal");
        if (session.hotKeys(true) == DesktopSession::HotKeys::portal && !headless) {
            auto center = std::make_unique<PortalHotKeyCenter>(QDBusConnection::sessionBus());
            center->onStatus = reportPortal;
            center->start();
            hotKeyCenter = std::move(center);
        } else if (x11) {
            auto center = std::make_unique<XcbHotKeyCenter>(x11, root, &serverTime);
            hotKeyFilter_ = std::make_unique<X11HotKeyFilter>(*center);
            application.installNativeEventFilter(hotKeyFilter_.get());
            hotKeyCenter = std::move(center);
        } else {
            hotKeyCenter = std::make_unique<MemoryHotKeyCenter>();
        }
        if (!keyboardLayout) keyboardLayout = XkbKeyboardLayout::fromNames();
        if (!keyboardLayout) keyboardLayout = std::make_unique<MemoryKeyboardLayout>();
    }

    ~LinuxDesktop() {
        if (hotKeyFilter_) application_->removeNativeEventFilter(hotKeyFilter_.get());
        if (activeWindowFilter_) application_->removeNativeEventFilter(activeWindowFilter_.get());
    }

    // The front app follows these notices; none without an X server.
    ActiveAppWatcher::ChangeNotices activeWindowChanges() {
        if (!activeWindow) return {};
        return [watch = activeWindow.get()](std::function<void()> notice) {
            watch->onChange = std::move(notice);
            return std::function<void()>([watch] { watch->onChange = [] {}; });
        };
    }

    // Tells the panel's window when it came on screen, in the clock the hot keys' presses are told in.
    WindowShowingWatch::Factory watchShowing() {
        if (!x11) return {};
        return [this](WId window, std::function<void(Clock::TimePoint)> shown) -> std::unique_ptr<WindowShowingWatch> {
            return std::make_unique<X11ShowingFilter>(x11, window, serverTime, std::move(shown));
        };
    }

    xcb_connection_t* x11 = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    SystemClock clock;
    // When the events Qt reads on its connection happened, as the X server stamped them.
    X11ServerTime serverTime{clock};
    SystemAccessibilitySettings accessibility;
    // Types the keys of menu items in apps whose bridge cannot take a press; none on Wayland.
    std::unique_ptr<XTestAppKeyboard> menuKeys;
    AtspiAccessibility otherApps;
    QtScreens screens;
    XdgIconProvider icons;
    std::unique_ptr<HotKeyCenter> hotKeyCenter;
    std::unique_ptr<KeyboardLayout> keyboardLayout;
    std::unique_ptr<X11ActiveWindowWatch> activeWindow;

private:
    // Where the portal leaves the shortcuts unbound, a desktop shortcut running `kivo --toggle`
    // is the way in; said once per outcome.
    static void reportPortal(const PortalHotKeyCenter::Status& status) {
        const char* advice = "bind `kivo --toggle` and `kivo --clipboard` to keys in the desktop's keyboard "
                             "settings (see the README)";
        if (status.state == PortalHotKeyCenter::State::unavailable)
            std::fprintf(stderr, "kivo: this desktop has no GlobalShortcuts portal: %s.\n", advice);
        else if (status.state == PortalHotKeyCenter::State::refused)
            std::fprintf(stderr, "kivo: the desktop did not bind Kivo's shortcuts (%s): %s.\n", status.detail.c_str(),
                         advice);
    }

    QGuiApplication* application_ = nullptr;
    std::unique_ptr<X11HotKeyFilter> hotKeyFilter_;
    std::unique_ptr<X11ActiveWindowFilter> activeWindowFilter_;
};

namespace {

std::unique_ptr<UserDefaults> makeDefaults(const LinuxBackends::Options& options, std::shared_ptr<LogSink> sink) {
    const std::filesystem::path path = options.defaultsFile.value_or(PlistUserDefaults::defaultPath());
    Logger log(std::move(sink), "dev.mervato.kivo", "defaults");
    // Settings change on the main thread (a scope switch, a run's usage count), and flushing the
    // file to a busy disk takes seconds: it is written on a thread of its own.
    if (!options.readOnlyDefaults) {
        if (options.instanceLock && options.instanceLock->isHeld()) {
            if (const std::size_t removed = AtomicFileWriter::removeLeftovers(path))
                log.notice("Temporary files of interrupted settings writes removed: %{public}llu.",
                           static_cast<unsigned long long>(removed));
        }
        return std::make_unique<PlistUserDefaults>(path, AtomicFileWriter(), log,
                                                   PlistUserDefaults::Saving::inBackground);
    }
    auto copy = std::make_unique<MemoryUserDefaults>();
    // Reading never writes; the copy takes every change from here on.
    if (options.defaultsFile) {
        const PlistUserDefaults file(path, AtomicFileWriter(), log);
        for (const std::string& key : file.keys())
            if (auto value = file.get(key)) copy->set(key, std::move(*value));
    }
    return copy;
}

} // namespace

LinuxBackends::LinuxBackends() : LinuxBackends(Options{}) {}

LinuxBackends::LinuxBackends(Options options)
    : systemSources(SystemSources::of(userFolders)),
      recorded(options.inert ? std::make_unique<Recorded>() : nullptr),
      logSink(options.logSink ? options.logSink : std::make_shared<SyslogSink>()),
      defaults(makeDefaults(options, logSink)),
      http(std::make_shared<LazyHttpClient>(options.caFile)),
      ownPid(static_cast<std::int32_t>(getpid())),
      // What the programs Kivo starts say on their error stream belongs in the log, not in Kivo's own.
      appScopes_(Log(logSink).run),
      posixLauncher_(Log(logSink).run,
                     [this](std::int32_t pid, const std::string& program) { appScopes_.adopt(pid, program); }),
      launcher_(options.processLauncher ? *options.processLauncher : posixLauncher_),
      appLauncher_(
          Log(logSink).run, [this](std::int32_t pid, const std::string& id) { appScopes_.adopt(pid, id); },
          [this](std::int32_t pid, ProcessLauncher::TerminationHandler ended) {
              posixLauncher_.adopt(pid, std::move(ended));
          }),
      workspace_(
          launcher_, OpenedAppWatch::Services{.scheduler = openedApps_, .clock = clock, .log = Log(logSink).run},
          [this](const std::string& entry, ProcessLauncher::TerminationHandler ended) {
              return appLauncher_.launch(entry, std::move(ended));
          },
          [this] { return activeProcess_(); },
          [this] { return desktopEntries_.defaultApplication("inode/directory"); }),
      screenLock_(launcher_),
      clipboardReader_(std::move(options.clipboardReader)) {
    // The desktop's settings, a bundle beside the program, take the place of the other system's
    // scriptable settings app: read by the same catalog, answered here through the desktop's tools.
    std::optional<Url> settingsBundle;
    if (const auto path = bundle.resourcePath("DesktopSettings", "app")) {
        settingsBundle = Url::fileURL(path->string(), true);
        systemSources.scriptableSystemApps = {*settingsBundle};
    }
    LinuxDesktopAppearance::Setup setup = LinuxDesktopAppearance::Setup::fromEnvironment();
    if (recorded) {
        // Inert: a stand-in gsettings answers, whatever this desktop is.
        setup.desktopNames.clear();
        setup.findProgram = [](const std::string& program) { return std::optional<std::string>(program); };
        recorded->desktopTools.answer(LinuxDesktopAppearance::gsettings, recorded->gsettings.answer());
        appearance_ = std::make_unique<LinuxDesktopAppearance>(recorded->desktopTools, std::move(setup));
    } else {
        setup.findProgram = [lookup = ProgramLookup::fromEnvironment()](const std::string& program) {
            return lookup.find(program);
        };
        appearance_ = std::make_unique<LinuxDesktopAppearance>(launcher_, std::move(setup));
    }
    desktopSettings_ = std::make_unique<DesktopSettingsHost>(settingsBundle, ownPid, *appearance_);
    appleEvents_ = std::make_unique<AppleEventSender>(*desktopSettings_);
    systemSources.desktopApplications =
        std::make_shared<XdgDesktopApplications>(XdgDesktopApplications::fromEnvironment());
    AuroraLoadingGlow::useDefaultClock(&clock);
}

LinuxBackends::~LinuxBackends() {
    // Work still running reads through the desktop and the other members below the executor (a
    // menu read at quit), which go before the executor would otherwise wait for it.
    executor.waitForDone();
    AuroraLoadingGlow::useDefaultClock(nullptr);
}

FolderWatcher* LinuxBackends::commandFolders() {
    // Made on first use, so that a tool that points the sources elsewhere first watches its own.
    if (!commandFolders_) {
        std::vector<std::filesystem::path> folders;
        for (const Url& folder : systemSources.applicationFolders) folders.emplace_back(folder.path());
        for (const auto& folder : DesktopEntries::Locations::fromEnvironment().applicationFolders)
            folders.push_back(folder);
        commandFolders_ = std::make_unique<InotifyFolderWatcher>(std::move(folders));
    }
    return commandFolders_.get();
}

void LinuxBackends::attachDesktop(QGuiApplication& application) {
    // The desktop's animation and contrast switches, read through its tools (a stand-in when inert).
    SystemAccessibilitySettings::Desktop settings =
        recorded ? SystemAccessibilitySettings::Desktop{DesktopAccessibility::session(
                                                            recorded->desktopTools, LinuxDesktopAppearance::gsettings, {}),
                                                        {}}
                 : SystemAccessibilitySettings::Desktop::ofSession(
                       launcher_, [lookup = ProgramLookup::fromEnvironment()](const std::string& program) {
                           return lookup.find(program);
                       });
    desktop_ = std::make_unique<LinuxDesktop>(application, bundle, session, std::move(settings));
    toolDesktop_.grabScreen = QtScreenGrab(Log(logSink).run, toolDesktop_.picturesFolder);
    toolTranslator_ = std::make_unique<ToolTranslator>(toolDesktop_);
    // Off the main thread: each range given back flushes the TLB of every core the app runs on.
    releaseAtRest_ = std::make_unique<ReleaseAtRest>(application, scheduler, Seconds(1),
                                                     [this] { heapReleaser_.release(); });
    // The front app is read from the X server; Kivo's own windows are skipped by the caller.
    if (desktop_->x11)
        activeProcess_ = [x11 = desktop_->x11, root = desktop_->root] { return X11ActiveProcess::read(x11, root); };
}

Workspace& LinuxBackends::workspace() { return recorded ? static_cast<Workspace&>(recorded->workspace) : workspace_; }

ScreenLock& LinuxBackends::screenLock() {
    return recorded ? static_cast<ScreenLock&>(recorded->screenLock) : screenLock_;
}

ProcessStarter::Translation LinuxBackends::translation() const {
    ProcessStarter::Translation translation = toolTranslator_->translation();
    translation.settingsPage = [this](std::string_view pane) { return settingsPages_.page(pane); };
    translation.findProgram = [lookup = ProgramLookup::fromEnvironment()](const std::string& program) {
        return lookup.find(program);
    };
    return translation;
}

SystemSources LinuxBackends::commandSources() const {
    SystemSources sources = systemSources;
    std::optional<std::string> fileManager;
    if (const auto entry = desktopEntries_.defaultApplication("inode/directory"); entry && sources.desktopApplications) {
        for (const DesktopApplication& app : sources.desktopApplications->installed())
            if (app.entry == *entry) fileManager = app.name;
    }
    sources.wording = std::make_shared<CatalogWording>(DesktopCatalog::wording(settingsPages_, fileManager));
    return sources;
}

std::string LinuxBackends::settingsProgramID() const {
    // Running apps are named by their executable here.
    switch (settingsPages_.program()) {
    case SettingsPages::Program::gnome: return std::filesystem::path(SettingsPages::gnomeControlCenter).filename();
    case SettingsPages::Program::kde: return std::filesystem::path(SettingsPages::kdeSystemSettings).filename();
    case SettingsPages::Program::none: break;
    }
    return std::string(SettingsReader::systemSettingsID);
}

SystemSound& LinuxBackends::sound() { return recorded ? static_cast<SystemSound&>(recorded->sound) : sound_; }

Backends LinuxBackends::backends() {
    return Backends{
        .base = {*defaults, userFolders, scheduler, clock, executor, mainQueue, logSink},
        .reach =
            {
                .workspace = workspace(),
                .processLauncher = launcher_,
                .screenLock = screenLock(),
                .sound = sound(),
                .appleEvents = *appleEvents_,
                .ownPid = ownPid,
                .translateTool = translation(),
                .desktop = toolDesktop_,
                .desktopSettingsID = std::string(DesktopSettingsHost::bundleID),
            },
        .sources =
            {
                .commandList = [this] { return CommandIndex::system(commandSources()); },
                .commandFolders = commandFolders(),
                .watchFileFolder = [](const std::string& path) -> std::unique_ptr<FolderWatcher> {
                    return std::make_unique<InotifyFolderWatcher>(std::vector<std::filesystem::path>{path},
                                                                  InotifyFolderWatcher::Depth::everyLevel);
                },
                .otherApps = desktop_ ? &desktop_->otherApps : nullptr,
            },
        .systemSettingsID = settingsProgramID(),
    };
}

AppModel::Services LinuxBackends::modelServices() { return Composition::model(backends()); }

AppDelegate::Services LinuxBackends::appServices(std::vector<std::string> arguments, bool testHost) {
    LinuxDesktop& desktop = *desktop_;
    // Asked at every showing of the panel: on Qt's connection, without connecting anew.
    std::function<bool()> compositing = [] { return x11CompositingManagerRunning(); };
    if (desktop.x11) compositing = [x11 = desktop.x11] { return x11CompositingManagerRunning(x11); };
    return Composition::app(
        backends(),
        DesktopBackends{
            .desktop =
                {
                    .iconProvider = desktop.icons,
                    .accessibility = desktop.accessibility,
                    .screens = desktop.screens,
                    .mouseLocation = [&screens = desktop.screens] { return screens.flipped(QPointF(QCursor::pos())); },
                    .compositing = std::move(compositing),
                    .watchFocus = desktop.x11 ? &X11FocusFilter::watch : nullptr,
                    .holdsFocus = desktop.x11 ? &X11FocusFilter::holdsFocus : nullptr,
                    .noteFocus = desktop.x11 ? &X11FocusReturn::note : nullptr,
                    .watchShowing = desktop.watchShowing(),
                    .startWindowMove = desktop.x11 ? &X11WindowMove::start : nullptr,
                    .trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                    .activeWindowChanges = desktop.activeWindowChanges(),
                },
            .shortcuts = {*desktop.hotKeyCenter, *desktop.keyboardLayout},
            .shell =
                {
                    .bundle = bundle,
                    .http = http,
                    .loginItems = &loginItems(),
                    .loginItemsAvailable = ownExecutable().has_value(),
                    .secretsLoaded =
                        [](const Logger& log) {
                            if (!SecretMemory::keepOutOfDumps())
                                log.error("The assistant's key could not be kept out of core dumps.");
                        },
                },
            .clipboard =
                {
                    .model = clipboard ? &clipboard->model() : nullptr,
                    .preferences = clipboard ? &clipboard->preferences() : nullptr,
                    .paste =
                        [this](const ClipboardPayload& payload, const std::optional<RunningApplication>& into,
                               ClipboardPasteService::Dismiss dismiss, ClipboardModel::Reply reply) {
                            pasteClipboard(payload, into, std::move(dismiss), std::move(reply));
                        },
                    .chooseExcludedApps = ExcludedAppDialog::picker(applicationFolders()),
                    .opened =
                        [board = clipboardBoard.get()] {
                            if (board) board->checkReader();
                        },
                },
        },
        {std::move(arguments), testHost});
}

std::optional<std::filesystem::path> LinuxBackends::ownExecutable() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    // A program replaced while running reads as "… (deleted)" and cannot be started again.
    if (error || !path.is_absolute() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
    // Login starts the `kivo` command beside the app, the program users know and start themselves.
    const auto command = path.parent_path() / "kivo";
    if (std::filesystem::is_regular_file(command, error) && ::access(command.c_str(), X_OK) == 0) return command;
    return path;
}

LoginItemService& LinuxBackends::loginItems() {
    if (recorded) return recorded->loginItems;
    if (!loginItems_)
        loginItems_ = std::make_unique<XdgAutostartLoginItems>(
            XdgAutostartLoginItems::defaultFolder(), ownExecutable().value_or("kivo"),
            [this](const std::filesystem::path& folder) {
                std::error_code error;
                std::filesystem::create_directories(folder, error);
                workspace().open(Url::fileURL(folder.string(), true), {});
            });
    return *loginItems_;
}

// The system's applications first: that is where most apps worth excluding are.
std::vector<std::filesystem::path> LinuxBackends::applicationFolders() const {
    std::vector<std::filesystem::path> folders = desktopEntries_.locations().applicationFolders;
    std::stable_partition(folders.begin(), folders.end(),
                          [](const std::filesystem::path& folder) { return folder == "/usr/share/applications"; });
    return folders;
}

void LinuxBackends::openClipboardHistory() {
    if (!desktop_ || !desktop_->x11) return;
    clipboardBoard = std::make_unique<X11Pasteboard>(clipboardReader_.value_or(X11Pasteboard::defaultReaderPath()),
                                                     Logger(logSink, "dev.mervato.kivo", "clipboard"));
    // The reader is a Qt program too: started with the app, it took the CPU and the X server from
    // the panel's first frame. What the clipboard holds then is the first thing it reports.
    QTimer::singleShot(readerStartDelay, clipboardBoard.get(), [board = clipboardBoard.get()] { board->start(); });
    // The app never reads another program's clipboard itself: the reader tells it what is there.
    selectionNotices_ = std::make_unique<X11SelectionNoticeFilter>(desktop_->x11);
    // A copy was made: the reader must now report it, or be replaced.
    selectionNotices_->onClipboardNotice = [board = clipboardBoard.get()] { board->checkReader(); };
    qGuiApp->installNativeEventFilter(selectionNotices_.get());
    fieldPaste_ = std::make_unique<ClipboardFieldPaste>([board = clipboardBoard.get()] { return board->text(); });
    qGuiApp->installEventFilter(fieldPaste_.get());
    clipboard = std::make_unique<ClipboardHistory>(ClipboardHistory::Services{
        .defaults = *defaults,
        .board = *clipboardBoard,
        .monitor = ClipboardMonitor::Services{scheduler, clock, executor, mainQueue,
                                              [this] { return workspace().frontmostApplication(); }, {},
                                              // The reader reports every change, so nothing polls.
                                              clipboardBoard->changeNotices(),
                                              Logger(logSink, "dev.mervato.kivo", "clipboard")},
        .dataFolders = ClipboardHistoryLocation::sessionDataFolders(),
        .home = userFolders.home(),
        .recognizeText = [this](const std::vector<Bytes>& images, std::stop_token stop) {
            return textRecognition(images, stop);
        },
        .log = Logger(logSink, "dev.mervato.kivo", "clipboard"),
    });
}

void LinuxBackends::stopClipboardHistory() {
    if (clipboard) clipboard->model().stop();
}

void LinuxBackends::pasteClipboard(const ClipboardPayload& payload, const std::optional<RunningApplication>& into,
                                   ClipboardPasteService::Dismiss dismiss, ClipboardModel::Reply reply) {
    if (!clipboardBoard) return reply(std::string("Paste is unavailable."));
    // On Wayland the keystroke would reach X11 apps only: a paste is left copied for the user,
    // and the paste service reports that it cannot type. The connection waits for the first paste.
    if (!pastePoster && session.postsPasteKeystroke()) pastePoster = XTestEventPoster::open();
    const ClipboardPasteService::Services paste{
        .board = *clipboardBoard,
        .frontmostApplication = [this] { return workspace().frontmostApplication(); },
        .isRunning = [](std::int32_t pid) { return pid > 0 && ::kill(pid, 0) == 0; },
        .poster = pastePoster.get(),
        .ownPid = ownPid,
        .scheduler = scheduler,
        .clock = clock,
        .fileExists = [](const std::string& path) { return std::filesystem::exists(path); },
        .announce = [this](const std::string& message) { announce(message); },
    };
    ClipboardPasteService::paste(payload, into, paste, std::move(dismiss), std::move(reply));
}

void LinuxBackends::announce(const std::string& message) {
    if (recorded) {
        recorded->announcements.push_back(message);
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << QStringLiteral("Kivo") << 0u << QStringLiteral("edit-paste") << QStringLiteral("Kivo")
           << QString::fromStdString(message) << QStringList() << QVariantMap() << -1;
    // Sent without waiting for an answer: a desktop without a notification service stalls nothing.
    QDBusConnection::sessionBus().send(notify);
}

} // namespace kivo
