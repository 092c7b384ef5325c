#pragma once
// The desktop entries of installed applications, found by desktop id, window class or program
// name, the applications this session lists, and the application the user's MIME associations
// name for a type or URL scheme. Every call reads the disk again; callers remember what they need.
#include "Platform/DesktopApplications.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class DesktopEntries {
public:
    struct Locations {
        // "applications" folders, the user's first.
        std::vector<std::filesystem::path> applicationFolders;
        // mimeapps.list files, most important first.
        std::vector<std::filesystem::path> associationLists;

        // From XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS and XDG_CURRENT_DESKTOP.
        static Locations fromEnvironment();
    };

    // What the icon look-up needs of one entry's "Desktop Entry" group.
    struct Entry {
        std::filesystem::path path;
        std::string icon;            // a theme name or an absolute file; may be empty
        std::string program;         // file name of the program Exec starts; may be empty
        std::string startupWMClass;
        bool hidden = false;         // the user deleted it: it counts as not installed
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // What decides whether and how this session lists an entry.
    struct Session {
        std::vector<std::string> desktops;  // XDG_CURRENT_DESKTOP's names, for OnlyShowIn/NotShowIn
        std::string messagesLocale;         // "de_AT.UTF-8@euro", for the translated Name
        // Whether a TryExec program is installed: an absolute path, else a name on the PATH.
        std::function<bool(const std::string&)> programExists = isInstalledProgram;

        // From XDG_CURRENT_DESKTOP, and LC_ALL, LC_MESSAGES or LANG, the first one set.
        static Session fromEnvironment();
    };

    explicit DesktopEntries(Locations locations) : locations_(std::move(locations)) {}

    // Nothing when the file cannot be read or has no "Desktop Entry" group.
    static std::optional<Entry> read(const std::filesystem::path& file);

    // The file of a desktop id such as "org.gnome.Nautilus.desktop", the first folder winning.
    std::optional<std::filesystem::path> find(std::string_view desktopID) const;
    // The entry of the app with that identifier: its desktop id, else the first entry whose
    // file name, window class or program matches it, ignoring case.
    std::optional<std::filesystem::path> application(std::string_view identifier) const;
    // The entry named for a MIME type ("x-scheme-handler/https"): the defaults of the
    // association lists first, then the installed entries that declare the type.
    std::optional<std::filesystem::path> defaultApplication(std::string_view mimeType) const;

    // The applications this session lists, one per desktop id with the earlier folder winning;
    // in folder order, each folder's entries by path. Entries that are not applications, have no
    // name, are hidden or not to be displayed, are limited to or kept from this desktop, or whose
    // TryExec program is missing are left out.
    std::vector<DesktopApplication> applications(const Session& session) const;

    // An absolute path that is an executable file, or a name found so on the PATH.
    static bool isInstalledProgram(const std::string& program);

    const Locations& locations() const { return locations_; }

private:
    std::optional<std::filesystem::path> installed(std::string_view desktopID) const;
    std::optional<std::filesystem::path> firstInstalled(const std::vector<std::string>& desktopIDs) const;

    Locations locations_;
};

} // namespace kivo
