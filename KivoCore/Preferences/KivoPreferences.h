#pragma once
// The launcher's settings, read from the user defaults once and written back on every
// assignment, plus which scope the launcher opens in and the folders file search may read.
// Not thread-safe: use it on the main thread only; observers are called there, synchronously.
#include "KivoCore/Files/FileFolderAccess.h"
#include "KivoCore/Preferences/LauncherShortcut.h"
#include "Platform/Bytes.h"
#include "Platform/EnumValues.h"
#include "Platform/RawValue.h"
#include "Platform/Url.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

class KivoPreferences {
public:
    enum class Scope { menus, commands, files };
    // In the switcher's order; checked against the enumeration below the class.
    static constexpr std::array<Scope, 3> allScopes{Scope::menus, Scope::commands, Scope::files};

    enum class OpeningScope { frontApp, mac, lastUsed };
    static constexpr std::array<OpeningScope, 3> allOpeningScopes{OpeningScope::frontApp, OpeningScope::mac,
                                                                  OpeningScope::lastUsed};

    // The settings observers hear about, one per stored field.
    enum class Key {
        launcherShortcut,
        clipboardShortcut,
        openingScope,
        learnFromUsage,
        prefetchMenus,
        showResultShortcuts,
        hideMenuData,
        searchFilesWithOvix,
        fileSearchPaths,
        fileSearchSetupCompleted,
        fileSearchBookmarks,
    };
    static std::string_view defaultsKey(Key key);
    static constexpr std::string_view lastUsedScopeKey = "lastUsedScope";
    // Written by older versions only; still honoured when "lastUsedScope" holds nothing usable.
    static constexpr std::string_view lastUsedMacScopeKey = "lastUsedMacScope";

    using Bookmarks = std::map<std::string, Bytes>;
    using Observer = std::function<void(Key)>;
    using ObserverToken = std::uint64_t;

    // Reads every setting, falling back to its default for anything missing or malformed; writes
    // nothing. The defaults must outlive the preferences; the environment decides which folders
    // may be authorized.
    KivoPreferences(UserDefaults& defaults, FileFolderAccess::Environment environment);
    KivoPreferences(const KivoPreferences&) = delete;
    KivoPreferences& operator=(const KivoPreferences&) = delete;

    UserDefaults& defaults() const { return *defaults_; }
    // What decides which folders may be authorized for file search.
    const FileFolderAccess::Environment& folderEnvironment() const { return environment_; }

    // Each setter writes the stored form at once, even for an equal value, and tells the
    // observers only when the value changed.
    const LauncherShortcut& launcherShortcut() const { return launcherShortcut_; }
    void setLauncherShortcut(LauncherShortcut shortcut);
    const LauncherShortcut& clipboardShortcut() const { return clipboardShortcut_; }
    void setClipboardShortcut(LauncherShortcut shortcut);
    OpeningScope openingScope() const { return openingScope_; }
    void setOpeningScope(OpeningScope scope);
    bool learnFromUsage() const { return learnFromUsage_; }
    void setLearnFromUsage(bool on);
    bool prefetchMenus() const { return prefetchMenus_; }
    void setPrefetchMenus(bool on);
    bool showResultShortcuts() const { return showResultShortcuts_; }
    void setShowResultShortcuts(bool on);
    bool hideMenuData() const { return hideMenuData_; }
    void setHideMenuData(bool on);
    bool searchFilesWithOvix() const { return searchFilesWithOvix_; }
    void setSearchFilesWithOvix(bool on);

    // Every assignment of the paths, equal or not, also drops the bookmarks of paths no longer
    // listed and ends the setup when no path is left.
    const std::vector<std::string>& fileSearchPaths() const { return fileSearchPaths_; }
    void setFileSearchPaths(std::vector<std::string> paths);
    // Changes the paths in place: observers are always told, then the same steps as an assignment.
    void modifyFileSearchPaths(const std::function<void(std::vector<std::string>&)>& change);
    bool fileSearchSetupCompleted() const { return fileSearchSetupCompleted_; }
    void setFileSearchSetupCompleted(bool completed);
    const Bookmarks& fileSearchBookmarks() const { return fileSearchBookmarks_; }
    void setFileSearchBookmarks(Bookmarks bookmarks);

    ObserverToken addObserver(Observer observer);
    void removeObserver(ObserverToken token);

    // The scope the launcher opens in; never menus without a front app whose menus can be shown.
    Scope scopeOnOpen(bool targetAppAvailable) const;
    // Stores the scope the user switched to for the "last used" choice; tells no observers.
    void rememberScope(Scope scope);

    // Validates and bookmarks every chosen folder first and throws on the first failure with
    // nothing changed; then lists them (optionally in place of `replacing`) and completes setup.
    // A setup that was never completed starts from no folders.
    void authorizeFileSearchFolders(const std::vector<Url>& urls, const std::optional<std::string>& replacing);
    // Stores a renewed bookmark for a listed folder, following it to `url` when it moved.
    void refreshFileSearchBookmark(const std::string& path, const Url& url, Bytes data);
    // Appends the paths of file URLs not yet listed, without bookmarks.
    void addFileSearchFolders(const std::vector<Url>& urls);

private:
    template <typename T>
    void assign(Key key, T& field, T value, bool changedInPlace = false);
    void assignFileSearchPaths(std::vector<std::string> paths, bool changedInPlace);
    void changed(Key key);
    void notifyPending();

    UserDefaults* defaults_;
    FileFolderAccess::Environment environment_;

    LauncherShortcut launcherShortcut_;
    LauncherShortcut clipboardShortcut_;
    OpeningScope openingScope_;
    bool learnFromUsage_;
    bool prefetchMenus_;
    bool showResultShortcuts_;
    bool hideMenuData_;
    bool searchFilesWithOvix_;
    std::vector<std::string> fileSearchPaths_;
    bool fileSearchSetupCompleted_;
    Bookmarks fileSearchBookmarks_;

    std::vector<std::pair<ObserverToken, Observer>> observers_;
    ObserverToken nextToken_ = 1;
    // Changes of one operation are announced together once it is done, so an observer never
    // sees paths whose bookmarks have not been filtered yet.
    std::vector<Key> pending_;
};

namespace detail {
constexpr bool isScope(KivoPreferences::Scope scope) {
    using Scope = KivoPreferences::Scope;
    switch (scope) {
    case Scope::menus:
    case Scope::commands:
    case Scope::files: return true;
    }
    return false;
}
} // namespace detail
// A scope left out of allScopes would be missing from the switcher, the looks and the stored
// values without a word.
static_assert(std::ranges::equal(KivoPreferences::allScopes, enumValues<KivoPreferences::Scope, detail::isScope>()),
              "allScopes lists every scope, in the enumeration's order");

std::string_view rawValue(KivoPreferences::Scope scope);
template <>
std::optional<KivoPreferences::Scope> fromRaw<KivoPreferences::Scope>(std::string_view raw);
// The name the launcher shows for a scope ("Mac" for commands).
std::string_view shownName(KivoPreferences::Scope scope);

std::string_view rawValue(KivoPreferences::OpeningScope scope);
template <>
std::optional<KivoPreferences::OpeningScope> fromRaw<KivoPreferences::OpeningScope>(std::string_view raw);

} // namespace kivo
