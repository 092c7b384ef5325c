#pragma once
// What a set of backends hands the app: the Linux and the memory backends each fill these, and
// the search model's and the whole app's service lists are made from them here, in one place.
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/AppModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

// What every launch takes, with a window or without one.
struct BackendServices {
    UserDefaults& defaults;
    const UserFolders& userFolders;
    Scheduler& scheduler;
    Clock& clock;
    Executor& executor;
    MainQueue& mainQueue;
    std::shared_ptr<LogSink> logSink;
    Workspace& workspace;
    ProcessLauncher& processLauncher;
    ScreenLock& screenLock;
    SystemSound& sound;
    AppleEventSender& appleEvents;
    std::int32_t ownPid = 0;
    ProcessStarter::Translation translateTool = {};
    // The session's desktop, which decides what "Grant" does; none: it only says what to do.
    ToolTranslator::Desktop desktop = {};
    std::function<CommandIndex()> commandList = {};
    FolderWatcher* commandFolders = nullptr;
    FileIndex::WatchFolder watchFileFolder = {};
    Accessibility* otherApps = nullptr;
    std::string systemSettingsID{SettingsReader::systemSettingsID};

    AppModel::Services model() const;
};

// What only the whole app takes: the desktop it shows itself on.
struct DesktopServices {
    IconProvider& iconProvider;
    AccessibilitySettings& accessibility;
    Screens& screens;
    HotKeyCenter& hotKeyCenter;
    const KeyboardLayout& keyboardLayout;
    const Bundle& bundle;
    std::shared_ptr<HttpClient> http;
    std::function<QPointF()> mouseLocation = {};
    std::function<bool()> compositing = {};
    bool trayAvailable = false;
    ClipboardModel* clipboard = nullptr;
    ClipboardPreferences* clipboardPreferences = nullptr;
    decltype(AppDelegate::Services::pasteClipboard) pasteClipboard = {};
    LoginItemService* loginItems = nullptr;
    bool loginItemsAvailable = true;
    ClipboardSettingsPage::ChooseApps chooseExcludedApps = {};
};

AppDelegate::Services appServices(const BackendServices& backends, DesktopServices desktop,
                                  std::vector<std::string> arguments, bool testHost);

} // namespace kivo
