#pragma once
// The real backends of this desktop, owned for the life of the process: the Qt event loop's
// scheduler and main queue, a thread pool, the system clock, the user's settings and folders,
// syslog, the process launcher, the file manager and the screen lock. attachDesktop() adds the
// parts that need the Qt application: screens, icons, accessibility settings and the hot keys
// grabbed on Qt's X11 connection. main.cpp and kivo-query build the app from these.
#include "Platform/FolderWatcher.h"
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/AppModel.h"
#include "Kivo/App/Composition.h"
#include "Kivo/App/LazyModules.h"
#include "Kivo/Async/QtMainQueue.h"
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Async/ThreadPoolExecutor.h"
#include "Kivo/Clipboard/ClipboardFieldPaste.h"
#include "Kivo/App/ClipboardHistory.h"
#include "Platform/Linux/X11/X11Pasteboard.h"
#include "Kivo/Runner/SettingsPages.h"
#include "Kivo/Runner/ToolTranslator.h"
#include "Kivo/Shell/InstanceLock.h"
#include "KivoCore/Catalog/SystemSources.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/DesktopSession.h"
#include "Platform/Linux/HeapReleaser.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/LoginctlScreenLock.h"
#include "Platform/Linux/DesktopSettingsHost.h"
#include "Platform/Linux/LinuxDesktopAppearance.h"
#include "Platform/Linux/AppScopes.h"
#include "Platform/Linux/GioAppLauncher.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/ThreadScheduler.h"
#include "Platform/Linux/DesktopSound.h"
#include "Platform/Linux/XdgAutostartLoginItems.h"
#include "Platform/Linux/XTestEventPoster.h"
#include "Platform/Linux/XdgUserFolders.h"
#include "Platform/Linux/XdgWorkspace.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/StandInGsettings.h"
#include "Platform/Memory/MemoryLoginItemService.h"
#include "Platform/Memory/MemoryScreenLock.h"
#include "Platform/Memory/MemorySystemSound.h"
#include "Platform/Memory/MemoryWorkspace.h"
#include "Platform/Qt/Linux/X11SelectionNoticeFilter.h"

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class LinuxDesktop;
class ReleaseAtRest;

class LinuxBackends {
public:
    struct Options {
        // The settings file; none: the user's own.
        std::optional<std::filesystem::path> defaultsFile;
        // Settings are read from the file into memory and never written back.
        bool readOnlyDefaults = false;
        // The instance lock of this Kivo. While it holds it, no other Kivo writes the settings: the
        // temporary files of settings writes a kill interrupted are removed before the file is read.
        const InstanceLock* instanceLock = nullptr;
        // Where log lines go; none: syslog.
        std::shared_ptr<LogSink> logSink;
        // Starts the processes in place of the system's launcher; it must outlive the backends.
        ProcessLauncher* processLauncher = nullptr;
        // Opening, revealing, locking the screen, beeping and Apple events go to recording
        // stand-ins (the members below) instead of the machine.
        bool inert = false;
        // The only CA the HTTPS client trusts; none: the system's.
        std::optional<std::filesystem::path> caFile;
        // The clipboard reader program; none: the one beside the executable.
        std::optional<QString> clipboardReader;
    };

    // What the inert backends received.
    struct Recorded {
        MemoryWorkspace workspace;
        MemoryScreenLock screenLock;
        MemorySystemSound sound;
        // The desktop's settings are read and written through these in place of its tools.
        StandInGsettings gsettings;
        RecordingProcessLauncher desktopTools;
        MemoryLoginItemService loginItems;
        // What would have been shown as desktop notifications.
        std::vector<std::string> announcements;
    };

    LinuxBackends();
    explicit LinuxBackends(Options options);
    ~LinuxBackends();
    LinuxBackends(const LinuxBackends&) = delete;
    LinuxBackends& operator=(const LinuxBackends&) = delete;

    // Screens, icons, accessibility settings, other apps' menus, the in-process screen grab and
    // the hot keys of `application`; once, before either services() call.
    void attachDesktop(QGuiApplication& application);
    // The clipboard history and the paste keystroke, when there is an X display (attachDesktop);
    // before appServices(), which hands them to the app. The reader process starts
    // readerStartDelay later, once the launch has shown its panel.
    void openClipboardHistory();
    static constexpr std::chrono::milliseconds readerStartDelay{1000};
    // Stops watching the clipboard before the event loop's objects go away.
    void stopClipboardHistory();

    AppModel::Services modelServices();
    // The whole app; needs attachDesktop().
    AppDelegate::Services appServices(std::vector<std::string> arguments, bool testHost);

    // The kind of session Kivo runs in, read at start.
    const DesktopSession session = DesktopSession::fromProcessEnvironment();
    const XdgUserFolders userFolders;
    // Where installed apps and the system actions come from, with the home folder of the
    // launch; a tool may point it elsewhere.
    SystemSources systemSources;
    // Non-null with Options::inert.
    std::unique_ptr<Recorded> recorded;
    std::shared_ptr<LogSink> logSink;
    std::unique_ptr<UserDefaults> defaults;
    SystemClock clock;
    QtScheduler scheduler;
    QtMainQueue mainQueue;
    // Outlives the history that reads images with it.
    // Opens the text recognition module at the first image.
    LazyImageText textRecognition;
    // Destroyed after the executor, which lets captures still being saved finish first.
    std::unique_ptr<X11Pasteboard> clipboardBoard;
    std::unique_ptr<ClipboardHistory> clipboard;
    std::unique_ptr<XTestEventPoster> pastePoster;
    // After the main queue: its destructor waits for running work, which may still post.
    ThreadPoolExecutor executor;
    DirectoryBundle bundle{DirectoryBundle::executableDirectory()};
    std::shared_ptr<HttpClient> http;
    const std::int32_t ownPid;

private:
    Backends backends();
    Workspace& workspace();
    // Watches the folders of `systemSources` and the desktop entries, so that an opening of the
    // panel reads them again only after a change.
    FolderWatcher* commandFolders();
    // The program launch at login starts: the `kivo` command beside this process's program, or
    // that program itself; none when it cannot be named.
    static std::optional<std::filesystem::path> ownExecutable();
    LoginItemService& loginItems();
    std::vector<std::filesystem::path> applicationFolders() const;
    void pasteClipboard(const ClipboardPayload& payload, const std::optional<RunningApplication>& into,
                        ClipboardPasteService::Dismiss dismiss, ClipboardModel::Reply reply);
    // A desktop notification from Kivo.
    void announce(const std::string& message);
    // Screenshots, shell actions and settings panes on this desktop's own tools.
    ProcessStarter::Translation translation() const;
    ScreenLock& screenLock();
    SystemSound& sound();
    // The desktop's settings program, which the settings guide reads.
    std::string settingsProgramID() const;
    // The sources of the system scope in this desktop's words.
    SystemSources commandSources() const;

    std::unique_ptr<FolderWatcher> commandFolders_;
    // Looks at what xdg-open started; outlives the launcher, whose children's ends it hears of.
    ThreadScheduler openedApps_;
    // Apps and what opens files and links are the user's: each goes into a scope of its own.
    AppScopes appScopes_;
    PosixProcessLauncher posixLauncher_;
    ProcessLauncher& launcher_;
    GioAppLauncher appLauncher_;
    const DesktopEntries desktopEntries_{DesktopEntries::Locations::fromEnvironment()};
    // Grabs the screen in-process once there is a desktop; before that only through tools.
    ToolTranslator::Desktop toolDesktop_ = ToolTranslator::Desktop::fromEnvironment();
    SettingsPages settingsPages_ = SettingsPages::forDesktop(toolDesktop_);
    std::unique_ptr<ToolTranslator> toolTranslator_ = std::make_unique<ToolTranslator>(toolDesktop_);
    std::function<std::optional<std::int32_t>()> activeProcess_ = [] { return std::optional<std::int32_t>(); };
    XdgWorkspace workspace_;
    std::unique_ptr<XdgAutostartLoginItems> loginItems_;
    LoginctlScreenLock screenLock_;
    DesktopSound sound_;
    // The desktop's settings that Kivo answers Apple events for.
    std::unique_ptr<LinuxDesktopAppearance> appearance_;
    std::unique_ptr<DesktopSettingsHost> desktopSettings_;
    std::unique_ptr<AppleEventSender> appleEvents_;
    std::unique_ptr<LinuxDesktop> desktop_;
    // Asked before the desktop's accessibility thread starts: without a session bus both would
    // start one at the same moment, and those two starts can wait on each other for good.
    std::optional<QString> clipboardReader_;
    std::unique_ptr<X11SelectionNoticeFilter> selectionNotices_;
    std::unique_ptr<ClipboardFieldPaste> fieldPaste_;
    HeapReleaser heapReleaser_;
    std::unique_ptr<ReleaseAtRest> releaseAtRest_;
};

} // namespace kivo
