#pragma once
// The in-memory backends the app is built on in tests, the gallery and the benchmarks: a manual
// clock, scheduler, executor and main queue, so time and background work move only when asked,
// and recording stand-ins for everything that would act on the machine. Every backend is a
// public member a test can script or read back; the two services() calls wire them the way the
// app's own root does.
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/AppModel.h"
#include "Kivo/App/Composition.h"
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibility.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryAppleEventHost.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/MemoryHotKeyCenter.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/MemoryLoginItemService.h"
#include "Platform/Memory/MemoryScreenLock.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemorySystemSound.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Memory/MemoryUserFolders.h"
#include "Platform/Memory/MemoryWorkspace.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/ScriptedHttpClient.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"

#include <QPointF>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

class MemoryBackends {
public:
    // Starts the clocks at `start`; the launch's time and the dates rows show follow from it.
    explicit MemoryBackends(Clock::WallTime start = {});
    ~MemoryBackends();
    MemoryBackends(const MemoryBackends&) = delete;
    MemoryBackends& operator=(const MemoryBackends&) = delete;

    // Runs background work and the main-thread replies it posts until nothing is left.
    void settle();

    // The services of a search model and its runner.
    AppModel::Services modelServices();
    // The services of the whole app launched with `arguments` (the executable first).
    AppDelegate::Services appServices(std::vector<std::string> arguments = {"kivo"});

    ManualClock clock;
    ManualScheduler scheduler{clock};
    ManualExecutor executor;
    ManualMainQueue mainQueue;
    MemoryUserDefaults defaults;
    MemoryUserFolders userFolders;
    std::shared_ptr<MemoryLogSink> logSink = std::make_shared<MemoryLogSink>();
    MemoryWorkspace workspace;
    RecordingProcessLauncher launcher;
    MemoryScreenLock screenLock;
    MemorySystemSound sound;
    MemoryAppleEventHost appleEventHost;
    AppleEventSender appleEvents{appleEventHost};
    MemoryIconProvider icons;
    MemoryAccessibilitySettings accessibility;
    // What the app reads them from: the memory settings unless a test brings the desktop's reader.
    AccessibilitySettings* desktopAccessibility = &accessibility;
    // Other apps' menus, for the Menus scope.
    MemoryAccessibility otherApps;
    MemoryScreens screens;
    MemoryHotKeyCenter memoryHotKeys;
    MemoryKeyboardLayout keyboardLayout;
    // Where the shortcuts are registered: the memory center unless a test brings a real one.
    HotKeyCenter* hotKeyCenter = &memoryHotKeys;
    // A build with no update feed or analytics; a test may replace it before building services.
    std::unique_ptr<MemoryBundle> bundle = std::make_unique<MemoryBundle>(DefaultsValue::Dictionary{});
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    // The Mac scope's commands; none until a test or tool gives some.
    std::function<CommandIndex()> commandList = [] { return CommandIndex(); };
    QPointF mouse;
    std::int32_t ownPid = 4242;
    MemoryLoginItemService loginItems;
    // The desktop "Grant" acts on: none named, nothing installed.
    ToolTranslator::Desktop desktop;

private:
    Backends backends();
};

} // namespace kivo
