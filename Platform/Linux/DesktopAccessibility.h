#pragma once
// The desktop's own switches that stand for the reduce-motion and reduce-transparency
// preferences here: animations turned off (GNOME's enable-animations, which every desktop with
// gsettings shares, and Plasma's animation speed of 0 in kdeglobals) and high contrast.
#include "Platform/ProcessLauncher.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace kivo {

struct DesktopAccessibility {
    struct Source {
        // What gsettings prints for a key ("false"); none when it cannot be read.
        std::function<std::optional<std::string>(const std::string& schema, const std::string& key)> gsetting;
        // A key of a group of kdeglobals; none when it is not there.
        std::function<std::optional<std::string>(const std::string& group, const std::string& key)> kdeglobal;
    };

    struct Values {
        bool reduceMotion = false;
        bool reduceTransparency = false;
        friend bool operator==(const Values&, const Values&) = default;
    };

    static constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
    static constexpr const char* a11yInterfaceSchema = "org.gnome.desktop.a11y.interface";

    // What the desktop says now; a source that cannot be read says nothing.
    static Values read(const Source& source);

    // gsettings (the executable; none when it is not installed) through the launcher, and the
    // kdeglobals file.
    static Source session(ProcessLauncher& launcher, std::optional<std::string> gsettings,
                          std::filesystem::path kdeglobals);
    // Waits until the places those settings are kept may have changed since the last call (true),
    // or until `stop` (false): the dconf database and gsettings' keyfile, watched in their folders
    // under `configHome`, and kdeglobals in it. Nothing wakes the waiting thread but a change there
    // or the stop. None when inotify cannot be had. For one thread at a time.
    static std::function<bool(const std::stop_token&)> changes(const std::filesystem::path& configHome);
};

} // namespace kivo
