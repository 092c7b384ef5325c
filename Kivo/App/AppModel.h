#pragma once
// The application without its windows: the preferences and usage counts over the defaults, the
// logs, the runner with its keep-awake period, the assistant and the search model wired to them
// as the launcher runs them (the wiring is Composition::search). The app, kivo-query, kivo-gallery, the benchmarks and the app's
// tests all build their search model here, so what a tool prints is what the launcher shows.
#include "Platform/FolderWatcher.h"
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Guide/AccessibilitySettingsGuide.h"
#include "Kivo/Guide/RingWindow.h"
#include "Kivo/Guide/SettingsGuide.h"
#include "Kivo/Runner/CommandRunner.h"
#include "Kivo/Runner/KeepAwake.h"
#include "Kivo/Runner/Log.h"
#include "Kivo/Runner/ProcessStarter.h"
#include "Kivo/Runner/ToolTranslator.h"
#include "Kivo/Search/FilesScope.h"
#include "Kivo/Search/SearchModel.h"
#include "KivoCore/Actions/ResolverContext.h"
#include "KivoCore/AppleEvents/AppleEventSender.h"
#include "KivoCore/Assistant/AssistantClient.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "KivoCore/Preferences/UsageStore.h"
#include "KivoCore/Telemetry/UsageSignals.h"
#include "Platform/Accessibility.h"
#include "Platform/Clock.h"
#include "Platform/LogSink.h"
#include "Platform/ProcessLauncher.h"
#include "Platform/Scheduler.h"
#include "Platform/ScreenLock.h"
#include "Platform/Screens.h"
#include "Platform/SystemSound.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class AppModel {
public:
    // Given in parts, each to the pieces that use it; Composition fills them.
    struct Services {
        // Settings, folders and logs, and the time and threads everything runs on.
        struct Base {
            UserDefaults& defaults;
            const UserFolders& userFolders;
            Scheduler& scheduler;
            Clock& clock;
            Executor& executor;
            MainQueue& mainQueue;
            std::shared_ptr<LogSink> logSink;
        };
        // What running a row reaches: the runner, its child processes and keep-awake.
        struct Reach {
            Workspace& workspace;
            ProcessLauncher& processLauncher;
            ScreenLock& screenLock;
            SystemSound& sound;
            AppleEventSender& appleEvents;
            // This process, which the keep-awake tool watches.
            std::int32_t ownPid = 0;
            // Turns stored tool calls into this system's; none runs each call as it stands.
            ProcessStarter::Translation translateTool = {};
            // The session's desktop, which decides what "Grant" does; none: it only says what to do.
            ToolTranslator::Desktop desktop = {};
            // The scriptable app Kivo answers itself through the desktop's tools; none: no such app.
            std::string desktopSettingsID = {};
        };
        // Where the launcher's commands come from.
        struct Sources {
            // The Mac scope's commands, built off the main thread at every reload.
            std::function<CommandIndex()> commandList = {};
            // The folders that list is read from, watched; none: it is read again at every opening.
            FolderWatcher* commandFolders = nullptr;
            // Watches a Files scope folder for changes; none: an index is never scanned again.
            FileIndex::WatchFolder watchFileFolder = {};
            // Reads other apps' menus for the Menus scope; none: menus are not read.
            Accessibility* otherApps = nullptr;
        };
        // What the search model shows and asks beyond the engine; none of each as in
        // SearchModel::Services.
        struct Search {
            // Makes the assistant client, logging to the assistant's log; none: there is no assistant.
            std::function<std::shared_ptr<const AssistantClient>(const Logger& log)> makeAssistant = {};
            UsageSignals* telemetry = nullptr;
            // Warms the icons of the rows; none: icons are not warmed.
            std::function<TaskHandle(std::vector<Command>)> preloadIcons = {};
            // The calendar and locale rows are resolved in; none: this machine's.
            std::optional<Calendar> calendar = {};
            std::optional<Locale> locale = {};
            // The Files scope's folder picker and file copy. No file ranker: the assistant's, when
            // it can rank files.
            FilesScope::FolderPicker chooseFolders = {};
            std::function<bool(const Url& file, bool pathOnly)> copyFile = {};
            FilesScope::RankerMaker fileRanker = {};
            std::function<bool()> hasAccessibilityPermission = {};
            // The menu app's icon and its accent colour; none: neither.
            std::function<std::optional<QIcon>(const RunningApplication&)> appIcon = {};
            std::function<std::optional<QColor>(const QIcon&)> accentColor = {};
            // The desktop file manager's icon, for the Files scope's accent; none: the system accent.
            std::function<std::optional<QIcon>()> fileManagerIcon = {};
        };
        // The settings guide: the one given, or with other apps readable, the screens and a ring
        // window, one the model runs itself; systemSettingsID names the desktop's settings program
        // as the workspace reports it.
        struct Guide {
            SettingsGuide* settingsGuide = nullptr;
            const Screens* screens = nullptr;
            std::function<std::unique_ptr<RingWindow>()> makeRingWindow = {};
            std::string systemSettingsID{SettingsReader::systemSettingsID};
        };

        Base base;
        Reach reach;
        Sources sources = {};
        Search search = {};
        Guide guide = {};
    };

    explicit AppModel(Services services);
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    KivoPreferences& preferences() { return preferences_; }
    UsageStore& usage() { return usage_; }
    const Log& log() const { return log_; }
    ProcessStarter& processes() { return processes_; }
    KeepAwake& keepAwake() { return keepAwake_; }
    CommandRunner& runner() { return runner_; }
    // The guide the model made for itself; none when it was given one or could not make one.
    AccessibilitySettingsGuide* settingsGuide() { return guide_.get(); }
    SearchModel& search() { return *search_; }
    const SearchModel& search() const { return *search_; }
    // None when the assistant is not configured or its settings were refused. Made at the first
    // reload of the search model, so building the model reads no settings file.
    const std::shared_ptr<const AssistantClient>& assistant();

    // What typed dates, times and the keep-awake rows are resolved against now: the wall clock,
    // the calendar and locale, and the end of the running keep-awake period.
    ResolverContext resolverContext() const;

private:
    Services services_;
    KivoPreferences preferences_;
    UsageStore usage_;
    Log log_;
    ProcessStarter processes_;
    KeepAwake keepAwake_;
    CommandRunner runner_;
    std::unique_ptr<AccessibilitySettingsGuide> guide_;
    std::optional<std::shared_ptr<const AssistantClient>> assistant_;
    std::unique_ptr<SearchModel> search_;
};

} // namespace kivo
