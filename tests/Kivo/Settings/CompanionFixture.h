/*
 * Builds the settings companion on in-memory platform services with a manual clock, scheduler,
 * executor and main queue, so tests drive every asynchronous hop by hand. services() and
 * callbacks() hand out references to the fields below. The callbacks count each firing by name,
 * and the accessibility trust check reads an atomic flag. makeWindow() creates a window whose host
 * factory stores the host it makes in host, so tests can work the host directly.
 */
#pragma once
// A settings window over in-memory services, with a recording desktop window and both shortcut
// controllers, as the shell builds it.
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryLoginItemService.h"
#include "Kivo/Settings/CompanionWindow.h"
#include "Kivo/Settings/RecordedActivationPolicy.h"
#include "Kivo/Shell/HotKeys.h"
#include "Kivo/Shell/ShortcutController.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/MemoryHotKeyCenter.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Memory/MemoryWorkspace.h"
#include "tests/Kivo/Settings/RecordingCompanionHost.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kivo::testing {

struct CompanionFixture {
    // Returns references and pointers to this fixture's fields, so the fixture must outlive
    // anything built from them. File search, clipboard, app choosing and home are left empty for
    // tests to fill.
    CompanionView::Services services() {
        return {.preferences = preferences,
                .shortcuts = &launcherShortcuts,
                .clipboardShortcuts = &clipboardShortcuts,
                .fileSearch = nullptr,
                .workspace = workspace,
                .bundle = bundle,
                .accessibility = accessibility,
                .loginItems = &loginItems,
                .scheduler = &scheduler,
                .executor = &executor,
                .mainQueue = &main,
                .loginItemsAvailable = true,
                .hasAccessibilityPermission =
                    [this] {
                        // Each trust check is counted, so tests can tell how often the page asked.
                        ++trustReads;
                        return trusted.load();
                    },
                .clipboard = nullptr,
                .clipboardPreferences = nullptr,
                .chooseApps = {},
                .home = std::nullopt};
    }

    // Lets every held hop go until nothing is left.
    void settle() {
        // Loops because a job on the executor can post to the main queue and the other way round.
        // It stops once a full pass runs nothing.
        while (executor.runAll() + main.drain() > 0) {
        }
    }

    CompanionView::Callbacks callbacks() {
        CompanionView::Callbacks made;
        // Counts the press and answers at once with grantAnswer.
        made.openAccessibilitySettings = [this](std::function<void(const std::string&)> told) {
            ++fired["openAccessibilitySettings"];
            told(grantAnswer);
        };
        made.lastAccessibilityGrant = [this] { return lastGrant; };
        made.clearHistory = [this] { ++fired["clearHistory"]; };
        made.learningChanged = [this] { ++fired["learningChanged"]; };
        made.prefetchChanged = [this] { ++fired["prefetchChanged"]; };
        made.menuReadingChanged = [this] { ++fired["menuReadingChanged"]; };
        return made;
    }

    std::unique_ptr<CompanionWindow> makeWindow() {
        return std::make_unique<CompanionWindow>(services(), callbacks(), activation,
                                                 [this](CompanionView&) -> std::unique_ptr<CompanionWindowHost> {
                                                     auto made = std::make_unique<RecordingCompanionHost>();
                                                     // Keeps a raw pointer to the host the window owns,
                                                     // which is valid only while that window lives.
                                                     host = made.get();
                                                     return made;
                                                 });
    }

    MemoryUserDefaults defaults;
    KivoPreferences preferences{defaults, FileFolderAccess::Environment{}};
    MemoryWorkspace workspace;
    MemoryBundle bundle{{{"CFBundleShortVersionString", std::string("1.4.2")}}};
    MemoryAccessibilitySettings accessibility;
    MemoryHotKeyCenter center;
    HotKeys hotKeys{center};
    MemoryKeyboardLayout layout{{{0, "a"}}};
    // Both controllers share the same preferences, hot keys and layout, each on its own key path.
    ShortcutController launcherShortcuts{preferences, ShortcutController::KeyPath::launcherShortcut, hotKeys, layout};
    ShortcutController clipboardShortcuts{preferences, ShortcutController::KeyPath::clipboardShortcut, hotKeys, layout};
    RecordedActivationPolicy policy;
    // activation refers to policy, so policy has to be declared before it.
    AppActivation activation{policy};
    MemoryLoginItemService loginItems;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ManualExecutor executor;
    ManualMainQueue main;
    // Tests flip this to change what the trust check returns.
    std::atomic<bool> trusted = false;
    std::atomic<int> trustReads = 0;
    RecordingCompanionHost* host = nullptr;
    // Keyed by callback name, and a name appears only once its callback has fired.
    std::map<std::string, int> fired;
    // What "Grant" tells the page.
    std::string grantAnswer = "Accessibility is switched on.";
    // What a grant made before the page was shown said.
    std::optional<std::string> lastGrant;
};

} // namespace kivo::testing
