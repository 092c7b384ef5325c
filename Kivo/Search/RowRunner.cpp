/*
 * Decides how a chosen row runs and carries it out through the injected Services callbacks and the
 * search model's Parts. run() tries its cases in order: a row that cannot run is completed into
 * the query, a clipboard row is used, and a refusal from whyNotRunning is shown. Otherwise the run
 * is counted, the launcher's scope, query and row are kept in left_, onRun dismisses the panel,
 * and the row goes to the file runner, the settings guide, a scheduled runRow or runRow at once. A
 * Return pressed while menus are still being read waits in pendingQuery_ until menusListed. The
 * copy methods act on the selected row and report through RunFeedback.
 */
#include "Kivo/Search/RowRunner.h"

#include "Kivo/Search/AssistantRequests.h"
#include "Kivo/Search/SearchResults.h"
#include "KivoCore/Accessibility/SettingsReader.h"
#include "Platform/Text.h"

#include <utility>

namespace kivo {

namespace {

UsageSignals::Interaction interaction(const Command& command, bool alternate) {
    // File rows count as reveal, or as open with alternate; every other command counts as a plain
    // run.
    if (!command.isFileResult()) return UsageSignals::Interaction::run;
    return alternate ? UsageSignals::Interaction::open : UsageSignals::Interaction::reveal;
}

} // namespace

RowRunner::RowRunner(SearchHost& host, Services services, Parts parts)
    : host_(host), services_(std::move(services)), parts_(parts) {}

UsageSignals::Feature RowRunner::feature(Scope scope) {
    switch (scope) {
    case Scope::menus: return UsageSignals::Feature::menuActions;
    case Scope::commands: return UsageSignals::Feature::macActions;
    case Scope::files: return UsageSignals::Feature::fileSearch;
    }
    // Reached only by a Scope value none of the cases names.
    return UsageSignals::Feature::macActions;
}

void RowRunner::runSelected(bool alternate) {
    if (auto row = host_.results().selectedRow()) run(std::move(*row), alternate);
}

void RowRunner::runSelectedOnceListed() {
    // Waits only in Menus, while the menus are still Reading and the query has non-blank text; in
    // any other case this Return does nothing here.
    if (host_.scope() != Scope::menus || !parts_.menus.menuState().is<MenuState::Reading>() ||
        text::trimmed(host_.query()).empty())
        return;
    pendingQuery_ = host_.query();
}

void RowRunner::menusListed() {
    // The pending query is cleared whatever happens, so one Return runs at most once: a Return
    // over "wif" with the query now "wifi" is dropped without running.
    const auto pending = std::exchange(pendingQuery_, std::nullopt);
    if (pending && host_.scope() == Scope::menus && host_.query() == *pending) runSelected(false);
}

// The row is a copy: dismissing the panel rewrites the rows it may have come from.
void RowRunner::run(ResultRow row, bool alternate) {
    const Command& command = row.command;
    if (!row.canRun()) {
        // A row titled T puts "T " into the query, ready for the value to be typed after it.
        host_.setQuery(command.title() + " ");
        return;
    }
    if (const auto* entry = command.target().getIf<Command::Target::Clipboard>()) {
        parts_.clipboard.use(entry->id, row.id(), false);
        return;
    }

    // Checked before the panel goes: once it has, nobody would see why nothing happened.
    if (!command.isFileResult() && services_.whyNotRunning) {
        if (std::optional<std::string> why = services_.whyNotRunning(row)) {
            parts_.feedback.showRunError(std::move(why));
            return;
        }
    }

    if (services_.telemetry) services_.telemetry->actionInvoked(feature(host_.scope()), interaction(command, alternate));
    // The guide asks about the words as typed, and the dismissal below clears them.
    const std::string typed = host_.query();
    // Only non-file commands are recorded, with the learnFromUsage preference passed along.
    if (!command.isFileResult()) services_.usage.record(command.id(), services_.preferences.learnFromUsage());
    // Kept before onRun dismisses the panel, while the scope and query are still those of this
    // run.
    left_ = LeftLauncher{host_.scope(), typed, row.id()};
    // What the last run said is answered by this one; a launcher brought back during the fade
    // must not show it.
    parts_.feedback.showRunError(std::nullopt);
    onRun();

    if (const auto* file = command.target().getIf<Command::Target::File>()) {
        // File rows skip the guide and runRow; alternate becomes runFile's open flag.
        services_.runFile(file->url, alternate);
        return;
    }

    // Only a row the assistant chose has a question worth asking the guide.
    SettingsGuide* guide = services_.settingsGuide;
    const auto& assistant = host_.questions().client();
    // All four must hold: a guide, a probability, an assistant client and accessibility
    // permission; otherwise the row falls through to the runs below.
    if (guide && row.probability && assistant && services_.hasAccessibilityPermission()) {
        const auto& menuApp = parts_.menus.menuApp();
        // A menu item with the settings shortcut is followed in the app whose menus were read, and
        // only when that app is known.
        if (command.kind() == Command::Kind::menuItem && command.shortcut() == SettingsReader::settingsShortcut &&
            menuApp) {
            guide->follow(command, *menuApp, typed, assistant);
            return;
        }
        if (command.kind() == Command::Kind::setting) {
            guide->open(command, typed, assistant);
            return;
        }
    }

    const auto invocation = row.invocation();
    if (invocation && invocation->getIf<ActionInvocation::Screenshot>()) {
        // runRow and the row are captured by value, so the delayed run needs nothing from this
        // RowRunner when the timer fires.
        services_.scheduler.schedule(screenshotPause,
                                     [runRow = services_.runRow, row = std::move(row)] { runRow(row); });
        return;
    }
    if (command.kind() == Command::Kind::menuItem) {
        services_.scheduler.schedule(menuPressPause,
                                     [runRow = services_.runRow, bare = ResultRow{command, std::nullopt, std::nullopt}] {
                                         runRow(bare);
                                     });
        return;
    }
    services_.runRow(row);
}

void RowRunner::reportFailure(std::string message) {
    // The launcher comes back first: a launcher shown afresh empties the query and any message.
    onRunFailed();
    parts_.feedback.showLaterFailure(std::move(message));
}

bool RowRunner::copySelectedClipboardItem() {
    // An empty query shows no rows, so there is nothing to copy.
    if (host_.query().empty()) return false;
    const auto row = host_.results().selectedRow();
    const auto* entry = row ? row->command.target().getIf<Command::Target::Clipboard>() : nullptr;
    if (!entry) return false;
    parts_.clipboard.use(entry->id, row->id(), true);
    return true;
}

bool RowRunner::copySelectedFile(bool pathOnly) {
    if (host_.scope() != Scope::files || host_.query().empty()) return false;
    const auto row = host_.results().selectedRow();
    const auto* file = row ? row->command.target().getIf<Command::Target::File>() : nullptr;
    // When there is no file target or copyFile fails, nothing is counted and no row is marked.
    if (!file || !services_.copyFile(file->url, pathOnly)) return false;
    if (services_.telemetry)
        services_.telemetry->actionInvoked(UsageSignals::Feature::fileSearch,
                                           pathOnly ? UsageSignals::Interaction::copyPath : UsageSignals::Interaction::copy);
    // restartCopy ends any pending marker first, so a second copy within the marker's time gets
    // its full duration.
    parts_.feedback.showCopied(row->id(), pathOnly, parts_.feedback.restartCopy());
    return true;
}

} // namespace kivo
