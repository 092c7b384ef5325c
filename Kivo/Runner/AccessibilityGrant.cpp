/*
 * Chooses how to switch on accessibility for the current desktop and carries it out. step picks
 * the call and the sentence to show. grant starts that call through the ProcessLauncher and, for
 * the gsettings switch alone, waits for it to end before posting the outcome to the main queue.
 */
#include "Kivo/Runner/AccessibilityGrant.h"

#include "Kivo/Runner/ProgramLookup.h"
#include "Kivo/Runner/SettingsPages.h"

namespace kivo {

// Checked in order: KDE first, then the gsettings switch when that program is installed (so on
// GNOME it wins over the page), then GNOME's page, else only the instructions.
AccessibilityGrant::Step AccessibilityGrant::step(const ToolTranslator::Desktop& desktop) {
    const SettingsPages::Program program = SettingsPages::forDesktop(desktop).program();
    // Plasma keeps its own switch, which the bus does not read from the GNOME setting.
    if (program == SettingsPages::Program::kde)
        return {ProcessCall{SettingsPages::kdeSystemSettings, {"kcm_access"}}, std::string(pageMessage)};
    // The accessibility bus follows this setting on every desktop that ships the GNOME schemas.
    if (desktop.installed && desktop.installed(gsettings))
        return {ProcessCall{gsettings, {"set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"}},
                std::string(switchedOnMessage)};
    if (program == SettingsPages::Program::gnome)
        return {ProcessCall{SettingsPages::gnomeControlCenter, {"universal-access"}}, std::string(pageMessage)};
    return {std::nullopt, std::string(instructions)};
}

void AccessibilityGrant::grant(const ToolTranslator::Desktop& desktop, ProcessLauncher& launcher, MainQueue& main,
                               const Logger& log, Told told) {
    Step step = AccessibilityGrant::step(desktop);
    if (!step.call) return told(step.message);
    // A settings program stays open until the user closes it; the switch ends at once.
    const bool waits = step.call->executable == gsettings;
    // The lambda holds main by reference, which is why the main queue must outlive the child.
    auto onEnd = [&main, log, told, waits, message = step.message](std::int32_t pid,
                                                                    ProcessLauncher::Termination end) {
        if (!waits) return;
        // Only a normal exit with status 0 counts as switched on. Any other end logs its status
        // and error output and tells the instructions instead.
        const bool done = end == ProcessLauncher::Termination::exited(0);
        if (!done) {
            log.notice("Accessibility switch ended with status %d", end.code);
            ProcessLauncher::logErrorOutput(log, LogLevel::notice, ProgramLookup::displayName(gsettings), pid,
                                            end.errorOutput);
        }
        main.post([told, text = done ? message : std::string(instructions)] { told(text); });
    };
    const auto started = launcher.start(step.call->executable, step.call->arguments,
                                        ProcessLauncher::ErrorOutput::kept, std::move(onEnd));
    if (const auto* failure = started.failure()) {
        log.error("Accessibility settings did not open: %{public}s", failure->message);
        return told(std::string(instructions));
    }
    // A settings page is announced as soon as it starts, since its end is never awaited.
    if (!waits) told(step.message);
}

} // namespace kivo
