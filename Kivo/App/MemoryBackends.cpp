/*
 * Wires the in-memory backends into the app the way the app's own root does, and points the
 * loading glow at the manual clock for as long as this object lives. backends() gathers the public
 * members into one Backends value. modelServices() and appServices() both pass that value to
 * Composition; appServices() also adds the icons, screens, hot keys and shell parts.
 */
#include "Kivo/App/MemoryBackends.h"

#include "Aurora/AuroraLoadingGlow.h"

namespace kivo {

MemoryBackends::MemoryBackends(Clock::WallTime start) : clock(start) {
    // Glows the views make run on the manual clock, like everything else here.
    AuroraLoadingGlow::useDefaultClock(&clock);
}

// Clears the glow's clock pointer, so it no longer points at this object's clock once that clock
// is gone.
MemoryBackends::~MemoryBackends() {
    AuroraLoadingGlow::useDefaultClock(nullptr);
}

// Each pass runs the executor's queued work and drains the main queue. It stops only after a pass
// that ran nothing from either, so a reply that queues more work gets another pass.
void MemoryBackends::settle() {
    while (executor.runAll() + mainQueue.drain() > 0) {}
}

// commandList is called through `this` each time, so a test that replaces it after building
// services is still seen.
Backends MemoryBackends::backends() {
    return Backends{
        .base = {defaults, userFolders, scheduler, clock, executor, mainQueue, logSink},
        .reach =
            {
                .workspace = workspace,
                .processLauncher = launcher,
                .screenLock = screenLock,
                .sound = sound,
                .appleEvents = appleEvents,
                .ownPid = ownPid,
                .desktop = desktop,
            },
        .sources =
            {
                .commandList = [this] { return commandList(); },
                .otherApps = &otherApps,
            },
    };
}

AppModel::Services MemoryBackends::modelServices() { return Composition::model(backends()); }

AppDelegate::Services MemoryBackends::appServices(std::vector<std::string> arguments) {
    // The accessibility and hot-key pointers are read here, so a test must swap in its own before
    // this call.
    return Composition::app(backends(),
                            DesktopBackends{
                                .desktop =
                                    {
                                        .iconProvider = icons,
                                        .accessibility = *desktopAccessibility,
                                        .screens = screens,
                                        .mouseLocation = [this] { return mouse; },
                                        // No X server is asked.
                                        .compositing = [] { return true; },
                                    },
                                .shortcuts = {*hotKeyCenter, keyboardLayout},
                                .shell = {.bundle = *bundle, .http = http, .loginItems = &loginItems},
                                // The app picker would open a dialog; a test adds apps through the page itself.
                                .clipboard = {.chooseExcludedApps = [](auto) {}},
                            },
                            {std::move(arguments), false});
}

} // namespace kivo
