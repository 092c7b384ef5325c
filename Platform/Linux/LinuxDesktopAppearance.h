#pragma once
// The dark appearance of this desktop. Plasma switches colour schemes with
// plasma-apply-colorscheme, which also tells running apps to repaint (writing kdeglobals with
// kwriteconfig would leave them in the old colours until restarted), and is read from kdeglobals.
// Every other desktop goes through gsettings: the colour scheme that portals and current GTK apps
// follow, and the GTK theme's dark variant where one is installed, for GTK 3 apps. Elsewhere each
// call says which tool is missing. Tools run through the launcher, never a shell.
#include "Platform/DesktopAppearance.h"
#include "Platform/ProcessLauncher.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class LinuxDesktopAppearance final : public DesktopAppearance {
public:
    enum class Method { gsettings, plasma, none };

    struct Setup {
        std::vector<std::string> desktopNames;  // XDG_CURRENT_DESKTOP's, e.g. "KDE"
        // The executable to start for a program name; none when it is not installed.
        std::function<std::optional<std::string>(const std::string& program)> findProgram;
        std::filesystem::path kdeglobals;  // the user's, where Plasma keeps its colour scheme
        // Whether a GTK theme of this name is installed.
        std::function<bool(const std::string& theme)> gtkThemeInstalled;

        // The session's desktop, the user's kdeglobals and the theme folders of the XDG data
        // folders; the caller adds the program lookup.
        static Setup fromEnvironment();
    };

    static constexpr const char* gsettings = "gsettings";
    static constexpr const char* plasmaApplyColorscheme = "plasma-apply-colorscheme";
    static constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
    static constexpr const char* darkScheme = "BreezeDark";
    static constexpr const char* lightScheme = "BreezeLight";
    static constexpr std::chrono::milliseconds toolTimeout{10000};

    LinuxDesktopAppearance(ProcessLauncher& launcher, Setup setup);

    Method method() const { return method_; }
    Reading isDark() override;
    std::optional<std::string> setDark(bool dark) override;

    // The GTK theme to switch to for the appearance, or none to keep `theme`: Adwaita and its
    // dark variant (built into GTK), else "<theme>-dark" / "<theme>-Dark" and back where installed.
    static std::optional<std::string> gtkCounterpart(const std::string& theme, bool dark,
                                                     const std::function<bool(const std::string&)>& installed);
    // A GVariant string as gsettings prints it ('text'), unquoted; none for anything else.
    static std::optional<std::string> unquoted(const std::string& printed);

private:
    struct Value {
        std::optional<std::string> text;
        std::string problem;
    };
    struct Written {
        std::optional<std::string> problem;
        std::string warning;  // what the tool still complained of when it succeeded
    };
    Value get(const std::string& key);
    Written set(const std::string& key, const std::string& text);
    Reading plasmaIsDark() const;

    ProcessLauncher& launcher_;
    Setup setup_;
    Method method_ = Method::none;
    std::string executable_;
    std::string missing_;
};

} // namespace kivo
