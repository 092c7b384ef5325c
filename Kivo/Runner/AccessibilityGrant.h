#pragma once
// What "Grant" does on this desktop. Other apps' menus are readable once the desktop's
// accessibility bus is switched on: GNOME-style desktops have a setting that switches it on
// directly, KDE has a page in its settings; elsewhere the user is told what to do.
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Runner/ToolTranslator.h"
#include "KivoCore/Actions/ProcessCall.h"
#include "Platform/Logger.h"
#include "Platform/ProcessLauncher.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct AccessibilityGrant {
    static constexpr const char* gsettings = "/usr/bin/gsettings";

    // Kivo may not read through the support before the next login: the sentence says so
    // without claiming that it can already.
    static constexpr std::string_view switchedOnMessage =
        "Accessibility support is switched on. If menus do not show soon, log out and back in.";
    static constexpr std::string_view pageMessage =
        "Turn on the screen reader in Accessibility settings, then reopen the launcher.";
    static constexpr std::string_view instructions =
        "Turn on your desktop’s accessibility support (the AT-SPI bus), then restart Kivo.";

    // Receives the sentence to show, on the main thread.
    using Told = std::function<void(const std::string& message)>;

    // The call to start, if any, and the sentence that tells the user what now; the sentence
    // holds when the call cannot start.
    struct Step {
        std::optional<ProcessCall> call;
        std::string message;
        friend bool operator==(const Step&, const Step&) = default;
    };

    static Step step(const ToolTranslator::Desktop& desktop);

    // Takes the step. A settings page is told about at once; the switch once it has ended, and
    // the instructions instead when it failed. A call that cannot start tells the instructions.
    // The launcher and the main queue must outlive the child.
    static void grant(const ToolTranslator::Desktop& desktop, ProcessLauncher& launcher, MainQueue& main,
                      const Logger& log, Told told);
};

} // namespace kivo
