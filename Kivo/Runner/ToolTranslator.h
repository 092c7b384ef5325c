#pragma once
// Turns the system-tool calls Kivo builds (the other platform's volume, screenshot, keep-awake
// and display-sleep tools) and the catalog's shell actions into calls of this desktop's tools,
// where the real app starts its children. Calls of other programs pass unchanged; a shell
// command line never runs as it stands.
#include "Kivo/Runner/ProcessStarter.h"
#include "KivoCore/Actions/ProcessCall.h"
#include "KivoCore/Commands/Command.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

class ToolTranslator {
public:
    struct Desktop {
        std::vector<std::string> names;                          // XDG_CURRENT_DESKTOP's, e.g. "GNOME"
        std::function<bool(const std::string& tool)> installed;  // an absolute path
        std::filesystem::path picturesFolder;                    // where saved screenshots go
        // Takes the whole screen without a tool, after the delay; empty when it cannot.
        std::function<void(bool toClipboard, int delaySeconds, const std::string& title)> grabScreen;

        // The session's desktop, the tools on this machine and ~/Pictures; no in-process grab.
        static Desktop fromEnvironment();
    };

    static constexpr const char* gnomeScreenshot = "/usr/bin/gnome-screenshot";
    static constexpr const char* spectacle = "/usr/bin/spectacle";
    static constexpr const char* xfceScreenshooter = "/usr/bin/xfce4-screenshooter";
    // Why a screenshot other than the whole screen did not run without one of those.
    static constexpr const char* noScreenshotToolMessage =
        "it needs a screenshot tool (gnome-screenshot, spectacle or xfce4-screenshooter)";

    explicit ToolTranslator(Desktop desktop) : desktop_(std::move(desktop)) {}

    // No calls when this system has nothing that does the same.
    ProcessStarter::Translated translate(const ProcessCall& call) const;
    ProcessStarter::Translated translate(const Command::Target::Shell& shell) const;

    // The call and shell translations bound to this translator, which must outlive the starter
    // they are given to; the settings pages are the caller's to add.
    ProcessStarter::Translation translation() const;

private:
    ProcessStarter::Translated screenshot(const ProcessCall& call) const;

    Desktop desktop_;
};

} // namespace kivo
