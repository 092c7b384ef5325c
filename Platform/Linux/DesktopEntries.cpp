/*
 * Finds desktop entry files in the XDG applications folders and the mimeapps association lists.
 * Locations gives the order of folders and lists, most important first. installed() resolves a
 * desktop id by trying each folder in that order, and application(), applications() and
 * defaultApplication() all keep that first-folder-wins rule, either through installed() or by
 * walking entryFiles() with a set of ids already seen. Session supplies the desktop names, the
 * locale and the TryExec check that applications() filters with. Nothing is cached, so each call
 * reads the files again.
 */
#include "Platform/Linux/DesktopEntries.h"

#include "Platform/DesktopKeyFile.h"
#include "Platform/Linux/XdgDirectories.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>
#include <utility>

namespace kivo {

namespace {

namespace fs = std::filesystem;
using DesktopKeyFile::group;
using DesktopKeyFile::value;

// Lowercases ASCII only, whatever the C locale says; bytes of UTF-8 sequences pass through
// unchanged.
std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return result;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Empty pieces are dropped: "a;;b;" gives a and b, and "" gives nothing. The loop runs until start
// passes the size, so a last piece with no separator after it is still taken.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// An unset or empty variable, or one with no absolute entry, gives the fallback.
std::vector<fs::path> environmentPaths(const char* variable, std::vector<fs::path> fallback) {
    const char* text = std::getenv(variable);
    if (!text || !*text) return fallback;
    std::vector<fs::path> paths;
    // Relative entries are invalid there and would depend on the working folder.
    for (const std::string& part : split(text, ':'))
        if (fs::path(part).is_absolute()) paths.emplace_back(part);
    return paths.empty() ? fallback : paths;
}

// The desktop id of an entry below an applications folder: its relative path with "/" as "-".
std::string desktopID(const fs::path& folder, const fs::path& file) {
    // For example, the folder /usr/share/applications and the file
    // /usr/share/applications/kde/konsole.desktop give kde-konsole.desktop.
    std::string id = file.lexically_relative(folder).generic_string();
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

// The entries directly in an applications folder and one folder down, by path.
std::vector<fs::path> entryFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // An error ends the walk quietly and keeps whatever was found so far.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it.depth() > 1) it.disable_recursion_pending();
        if (it->path().extension() == ".desktop") files.push_back(it->path());
    }
    // Sorting by path makes the order of results, and so which entry comes first, independent of
    // the order the directory lists its files in.
    std::sort(files.begin(), files.end());
    return files;
}

// "de_AT.UTF-8@euro" gives de_AT@euro, de_AT, de@euro, de: the order the translated keys are tried in.
std::vector<std::string> localeKeys(std::string_view locale) {
    // The C and POSIX locales have no translations, so only the untranslated key is tried.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    std::string modifier;
    if (auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = std::string(locale.substr(at));
        locale = locale.substr(0, at);
    }
    // The encoding is dropped, because translated keys never carry one.
    if (auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
    const auto underscore = locale.find('_');
    const std::string language(locale.substr(0, underscore));
    // A locale that starts with '_' has no language and gets no keys.
    if (language.empty()) return {};
    std::vector<std::string> keys;
    if (underscore != std::string_view::npos) {
        const std::string withCountry(locale);
        if (!modifier.empty()) keys.push_back(withCountry + modifier);
        keys.push_back(withCountry);
    }
    if (!modifier.empty()) keys.push_back(language + modifier);
    keys.push_back(language);
    return keys;
}

std::string localised(const std::map<std::string, std::string>& values, const std::string& key,
                      const std::vector<std::string>& localeKeys) {
    for (const std::string& locale : localeKeys) {
        auto found = values.find(key + "[" + locale + "]");
        // An empty translation counts as missing, so the next locale key, or at last the
        // untranslated value, is used.
        if (found != values.end() && !found->second.empty()) return found->second;
    }
    return value(values, key);
}

// Comparison ignores case and surrounding blanks: "GNOME; KDE" names a session whose desktops
// include kde.
bool namesDesktop(const std::string& list, const std::vector<std::string>& desktops) {
    for (const std::string& listed : split(list, ';')) {
        for (const std::string& desktop : desktops)
            if (lowercased(trimmed(listed)) == lowercased(desktop)) return true;
    }
    return false;
}

std::optional<DesktopApplication> listedApplication(const std::string& id, const fs::path& file,
                                              const std::map<std::string, std::string>& values,
                                              const DesktopEntries::Session& session,
                                              const std::vector<std::string>& localeKeys) {
    if (value(values, "Type") != "Application") return std::nullopt;
    if (value(values, "NoDisplay") == "true" || value(values, "Hidden") == "true") return std::nullopt;
    // An OnlyShowIn key that is present, even an empty one, hides the app unless it names one of
    // this session's desktops.
    if (values.contains("OnlyShowIn") && !namesDesktop(value(values, "OnlyShowIn"), session.desktops))
        return std::nullopt;
    if (namesDesktop(value(values, "NotShowIn"), session.desktops)) return std::nullopt;
    const std::string tryExec = value(values, "TryExec");
    // When the session has no programExists check, TryExec is not tested.
    if (!tryExec.empty() && session.programExists && !session.programExists(tryExec)) return std::nullopt;
    std::string name = localised(values, "Name", localeKeys);
    // An entry with no usable Name is left out rather than listed without a name.
    if (name.empty()) return std::nullopt;
    std::vector<std::string> categories;
    for (const std::string& category : split(value(values, "Categories"), ';'))
        if (std::string word = trimmed(category); !word.empty()) categories.push_back(std::move(word));
    return DesktopApplication{id, file, std::move(name), std::move(categories), value(values, "Icon")};
}

} // namespace

DesktopEntries::Locations DesktopEntries::Locations::fromEnvironment() {
    std::vector<fs::path> configFolders{XdgDirectories::configHome()};
    // The user's config folder comes first, then the system ones; the data folders follow the same
    // order.
    for (auto& folder : environmentPaths("XDG_CONFIG_DIRS", {"/etc/xdg"})) configFolders.push_back(std::move(folder));
    std::vector<fs::path> dataFolders{XdgDirectories::dataHome()};
    for (auto& folder : environmentPaths("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"}))
        dataFolders.push_back(std::move(folder));
    std::vector<std::string> desktops;
    if (const char* current = std::getenv("XDG_CURRENT_DESKTOP"))
        for (const std::string& desktop : split(current, ':')) desktops.push_back(lowercased(desktop));

    Locations locations;
    // For each folder, the desktop-specific lists come before the generic one: with
    // XDG_CURRENT_DESKTOP=GNOME:KDE the order is gnome-mimeapps.list, kde-mimeapps.list, then
    // mimeapps.list.
    auto addLists = [&](const fs::path& folder) {
        for (const std::string& desktop : desktops)
            locations.associationLists.push_back(folder / (desktop + "-mimeapps.list"));
        locations.associationLists.push_back(folder / "mimeapps.list");
    };
    for (const fs::path& folder : configFolders) addLists(folder);
    // The data folders' applications lists come after every config list, so a list in a config
    // folder always outranks one in a data folder.
    for (const fs::path& folder : dataFolders) {
        addLists(folder / "applications");
        locations.applicationFolders.push_back(folder / "applications");
    }
    return locations;
}

std::optional<DesktopEntries::Entry> DesktopEntries::read(const fs::path& file) {
    auto values = group(file, "Desktop Entry");
    if (!values) return std::nullopt;
    return Entry{file, value(*values, "Icon"), DesktopKeyFile::execProgram(value(*values, "Exec")), value(*values, "StartupWMClass"),
                 value(*values, "Hidden") == "true"};
}

std::optional<fs::path> DesktopEntries::find(std::string_view desktopID) const { return installed(desktopID); }

std::optional<fs::path> DesktopEntries::installed(std::string_view id) const {
    // An id with a slash or a leading dot is refused, so the path built from it stays directly in
    // the folder, or one level under it for the dashed form below.
    if (id.empty() || id.find('/') != std::string_view::npos || id.starts_with('.')) return std::nullopt;
    std::vector<std::string> relativePaths{std::string(id)};
    // "kde-konsole.desktop" may live in a "kde" subfolder.
    if (auto dash = id.find('-'); dash != std::string_view::npos)
        relativePaths.push_back(std::string(id.substr(0, dash)) + "/" + std::string(id.substr(dash + 1)));
    for (const fs::path& folder : locations_.applicationFolders) {
        for (const std::string& relative : relativePaths) {
            // Within one folder, the id's own name is tried before the subfolder form; an
            // unreadable file, or one without a Desktop Entry group, moves on to the next try.
            auto entry = read(folder / relative);
            if (!entry) continue;
            // The first folder that has the id decides: a user's hidden copy removes the app.
            if (entry->hidden) return std::nullopt;
            return entry->path;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> DesktopEntries::firstInstalled(const std::vector<std::string>& desktopIDs) const {
    for (const std::string& id : desktopIDs)
        if (auto path = installed(id)) return path;
    return std::nullopt;
}

std::optional<fs::path> DesktopEntries::application(std::string_view identifier) const {
    if (identifier.empty()) return std::nullopt;
    // The cheap id lookup comes first; only when it fails is every entry file read and compared.
    if (auto direct = installed(std::string(identifier) + ".desktop")) return direct;
    const std::string wanted = lowercased(identifier);
    std::set<std::string> seen;
    for (const fs::path& folder : locations_.applicationFolders) {
        for (const fs::path& file : entryFiles(folder)) {
            // Each desktop id is judged once, in its first folder. A hidden entry there still
            // takes the id, so a copy in a later folder cannot match.
            if (!seen.insert(desktopID(folder, file)).second) continue;
            auto entry = read(file);
            if (!entry || entry->hidden) continue;
            // For example, the identifier Firefox matches firefox.desktop by its stem, by a
            // StartupWMClass of firefox, or by an Exec program named firefox.
            if (lowercased(file.stem().string()) == wanted || lowercased(entry->startupWMClass) == wanted ||
                lowercased(entry->program) == wanted)
                return file;
        }
    }
    return std::nullopt;
}

DesktopEntries::Session DesktopEntries::Session::fromEnvironment() {
    Session session;
    if (const char* current = std::getenv("XDG_CURRENT_DESKTOP")) session.desktops = split(current, ':');
    // The first of these variables that is set to a non-empty value wins; later ones are not read.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* locale = std::getenv(variable); locale && *locale) {
            session.messagesLocale = locale;
            break;
        }
    }
    return session;
}

bool DesktopEntries::isInstalledProgram(const std::string& program) {
    auto executable = [](const fs::path& file) {
        std::error_code error;
        return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
    };
    if (program.empty()) return false;
    // A name with a slash must be an absolute path; a relative one would depend on the working
    // folder, so it is refused.
    if (program.find('/') != std::string::npos) return fs::path(program).is_absolute() && executable(program);
    const char* path = std::getenv("PATH");
    // With PATH unset or empty, a fixed default search path is used; relative PATH entries are
    // skipped.
    for (const std::string& folder : split(path && *path ? path : "/usr/local/bin:/usr/bin:/bin", ':'))
        if (fs::path(folder).is_absolute() && executable(fs::path(folder) / program)) return true;
    return false;
}

std::vector<DesktopApplication> DesktopEntries::applications(const Session& session) const {
    const std::vector<std::string> keys = localeKeys(session.messagesLocale);
    std::vector<DesktopApplication> found;
    std::set<std::string> seen;
    for (const fs::path& folder : locations_.applicationFolders) {
        for (const fs::path& file : entryFiles(folder)) {
            const std::string id = desktopID(folder, file);
            if (seen.contains(id)) continue;
            auto values = group(file, "Desktop Entry", true);
            if (!values) continue;
            // The first readable entry of an id decides, even when it hides the app.
            seen.insert(id);
            if (auto app = listedApplication(id, file, *values, session, keys)) found.push_back(std::move(*app));
        }
    }
    return found;
}

std::optional<fs::path> DesktopEntries::defaultApplication(std::string_view mimeType) const {
    const std::string key(mimeType);
    // Lists are tried in order, and within a list the named ids are tried in order until one is
    // installed and not hidden. A default whose app is gone therefore falls through to the next id
    // or the next list.
    for (const fs::path& list : locations_.associationLists) {
        auto defaults = group(list, "Default Applications");
        if (!defaults) continue;
        if (auto path = firstInstalled(split(value(*defaults, key), ';'))) return path;
    }
    // Only when no list names an installed app are the mimeinfo.cache files of the applications
    // folders searched, in the same folder order.
    for (const fs::path& folder : locations_.applicationFolders) {
        auto handlers = group(folder / "mimeinfo.cache", "MIME Cache");
        if (!handlers) continue;
        if (auto path = firstInstalled(split(value(*handlers, key), ';'))) return path;
    }
    return std::nullopt;
}

} // namespace kivo
