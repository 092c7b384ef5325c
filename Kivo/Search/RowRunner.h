#pragma once
// Running the chosen row: a row that still needs a value goes back into the query, a clipboard
// entry is pasted, a file is opened or revealed, a setting the assistant ranked goes to the
// settings guide, and everything else reaches the command runner, some of it after a short
// pause. Also copying the selected clipboard entry or file. The search model owns one.
#include "Kivo/Guide/SettingsGuide.h"
#include "Kivo/Search/ClipboardRow.h"
#include "Kivo/Search/MenusScope.h"
#include "Kivo/Search/RunFeedback.h"
#include "Kivo/Search/SearchHost.h"
#include "KivoCore/Commands/ResultRow.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "KivoCore/Preferences/UsageStore.h"
#include "KivoCore/Telemetry/UsageSignals.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/Url.h"

#include <functional>
#include <optional>
#include <string>

namespace kivo {

class RowRunner {
public:
    using Scope = KivoPreferences::Scope;

    // As in SearchModel::Services, with the defaults filled in.
    struct Services {
        KivoPreferences& preferences;
        UsageStore& usage;
        Scheduler& scheduler;
        UsageSignals* telemetry = nullptr;
        std::function<void(const ResultRow&)> runRow;
        std::function<std::optional<std::string>(const ResultRow&)> whyNotRunning;
        std::function<void(const Url& file, bool open)> runFile;
        std::function<bool()> hasAccessibilityPermission;
        SettingsGuide* settingsGuide = nullptr;
        std::function<bool(const Url& file, bool pathOnly)> copyFile;
    };
    // The parts of the search model a run reaches.
    struct Parts {
        const MenusScope& menus;
        ClipboardRow& clipboard;
        RunFeedback& feedback;
    };

    // The launcher as a run that went ahead left it.
    struct LeftLauncher {
        Scope scope;
        std::string query;
        std::string rowId;
    };

    // Lets the panel go before a capture starts, so it is not in the picture.
    static constexpr Seconds screenshotPause{0.15};
    // Lets the panel give the focus back before the other app's menu item is pressed.
    static constexpr Seconds menuPressPause{0.08};

    RowRunner(SearchHost& host, Services services, Parts parts);
    RowRunner(const RowRunner&) = delete;
    RowRunner& operator=(const RowRunner&) = delete;

    // The usage feature a search in `scope` counts for.
    static UsageSignals::Feature feature(Scope scope);

    // Callbacks the shell sets once. Dismisses the panel after a run.
    std::function<void()> onRun = [] {};
    // Brings the launcher back to show why a run failed after the panel went.
    std::function<void()> onRunFailed = [] {};

    // Runs one row: a row that still needs a value is completed into the query, a clipboard row
    // is pasted, anything else is counted, dismisses the panel and is handed on. `alternate`
    // opens a file row instead of revealing it.
    void run(ResultRow row, bool alternate);
    // Runs the selected row; nothing happens while no row is selected.
    void runSelected(bool alternate);
    // Return pressed while the menus are still being read, over a query: once they are in and the
    // query has run over them, the selected row runs as if Return came then. A new query, a
    // closing or a move to another scope drops it.
    void runSelectedOnceListed();
    // The menus came in and the query ran over them.
    void menusListed();
    void dropPendingRun() { pendingQuery_.reset(); }
    // The query a Return waits on.
    const std::optional<std::string>& pendingQuery() const { return pendingQuery_; }
    // A run that went ahead failed later: the launcher comes back showing `message` until it
    // closes or runs a row; typing leaves it.
    void reportFailure(std::string message);
    // What the last run that went ahead left, for its failure to come back to.
    const std::optional<LeftLauncher>& left() const { return left_; }
    // Copies the selected clipboard row; true when a copy started.
    bool copySelectedClipboardItem();
    // Copies the selected file row or its path in the Files scope; true when it copied.
    bool copySelectedFile(bool pathOnly);

private:
    SearchHost& host_;
    Services services_;
    Parts parts_;
    std::optional<std::string> pendingQuery_;
    std::optional<LeftLauncher> left_;
};

} // namespace kivo
