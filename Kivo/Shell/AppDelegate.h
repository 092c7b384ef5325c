#pragma once
// Owns every long-lived component of the application and runs the launch sequence: the
// test-host guard, the launch arguments, the welcome decision, the preferences, the search
// model with the launcher panel that shows it, the first load of the commands, and what the
// launch opens. Main thread only; the app keeps one for the life of the process.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Launcher/AccessibilitySettings.h"
#include "Kivo/Launcher/IconCache.h"
#include "Kivo/Launcher/IconProvider.h"
#include "Kivo/Launcher/LauncherPanel.h"
#include "Kivo/Launcher/PanelContent.h"
#include "Kivo/Launcher/PanelWindow.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/ScopeState.h"
#include "Kivo/Launcher/Screens.h"
#include "Kivo/Runner/Log.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "Kivo/Search/SearchModel.h"
#include "Kivo/Shell/LaunchArguments.h"
#include "Kivo/Shell/OpeningAction.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "KivoCore/Preferences/UsageStore.h"
#include "Platform/Clock.h"
#include "Platform/LogSink.h"
#include "Platform/Scheduler.h"
#include "Platform/UserDefaults.h"

#include <QObject>
#include <QPointF>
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
        std::function<std::unique_ptr<PanelWindow>(PanelContent)> makePanelWindow;
    };

    // Content heights of the launcher before it lists anything, and of the clipboard history.
    static constexpr double emptyLauncherHeight = 113.5;
    static constexpr double clipboardHeight = 540;

    explicit AppDelegate(Services services);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    KivoPreferences& preferences() { return preferences_; }
    const Log& log() const { return log_; }
    // None under a test host, and before the launch.
    LauncherPanel* panel() const { return panel_.get(); }
    SearchModel* model() const { return model_.get(); }
    ResultRowsModel* rows() const { return rows_.get(); }
    LauncherViewState* viewState() const { return viewState_.get(); }
    bool isGuardingTestHost() const { return guard_ != nullptr; }
    const std::optional<LaunchArguments>& launchArguments() const { return launchArguments_; }
    const std::optional<OpeningAction>& openingAction() const { return openingAction_; }

private:
    void open(const OpeningAction& action);
    // Opens the panel at the content height, placed for the display under the pointer when it
    // was hidden.
    void showPanel(double contentHeight, bool backgroundDragging);
    void makeLauncherModels();
    // Hides the panel; the launcher content closes once it is off screen.
    void hideLauncher();
    PanelContent launcherContent();
    // Types the launch's query once the command list has loaded.
    void typeWhenLoaded(std::string query);

    Services services_;
    KivoPreferences preferences_;
    Log log_;
    TestHostGuard* guard_ = nullptr;
    std::optional<LaunchArguments> launchArguments_;
    std::optional<OpeningAction> openingAction_;
    UsageStore usage_;
    std::unique_ptr<IconCache> icons_;
    std::unique_ptr<SearchModel> model_;
    std::unique_ptr<ResultRowsModel> rows_;
    std::unique_ptr<ScopeState> scopeState_;
    std::unique_ptr<LauncherViewState> viewState_;
    bool commandsLoaded_ = false;
    std::optional<std::string> pendingQuery_;
    // The models above outlive the window, whose QML reads them until it is gone.
    // Declared before the panel, which talks to it until the panel is destroyed.
    std::unique_ptr<PanelWindow> panelWindow_;
    std::unique_ptr<LauncherPanel> panel_;
};

} // namespace kivo
