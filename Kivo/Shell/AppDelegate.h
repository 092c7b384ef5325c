#pragma once
// Owns every long-lived component of the application and runs the launch sequence: the
// test-host guard, the launch arguments, the welcome decision, the preferences and the
// launcher panel, and what the launch opens. Main thread only; the app keeps one for the
// life of the process.
#include "Kivo/Launcher/AccessibilitySettings.h"
#include "Kivo/Launcher/LauncherPanel.h"
#include "Kivo/Launcher/PanelWindow.h"
#include "Kivo/Launcher/Screens.h"
#include "Kivo/Runner/Log.h"
#include "Kivo/Shell/LaunchArguments.h"
#include "Kivo/Shell/OpeningAction.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "KivoCore/Preferences/KivoPreferences.h"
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
        AccessibilitySettings& accessibility;
        Screens& screens;
        std::shared_ptr<LogSink> logSink;
        // Where the mouse pointer is, in y-up desktop coordinates.
        std::function<QPointF()> mouseLocation;
        // The full argument vector, the executable path first.
        std::vector<std::string> arguments;
        // A test host gets the input guard and nothing else.
        bool testHost = false;
        std::function<std::unique_ptr<PanelWindow>()> makePanelWindow;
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
    bool isGuardingTestHost() const { return guard_ != nullptr; }
    const std::optional<LaunchArguments>& launchArguments() const { return launchArguments_; }
    const std::optional<OpeningAction>& openingAction() const { return openingAction_; }

private:
    void open(const OpeningAction& action);
    // Opens the panel at the content height, placed for the display under the pointer when it
    // was hidden.
    void showPanel(double contentHeight, bool backgroundDragging);

    Services services_;
    KivoPreferences preferences_;
    Log log_;
    TestHostGuard* guard_ = nullptr;
    std::optional<LaunchArguments> launchArguments_;
    std::optional<OpeningAction> openingAction_;
    // Declared before the panel, which talks to it until the panel is destroyed.
    std::unique_ptr<PanelWindow> panelWindow_;
    std::unique_ptr<LauncherPanel> panel_;
};

} // namespace kivo
