/*
 * Classifies menu items as user data by their title and by the menus above them. A plain title
 * that looks like a file name or an address is data whatever its menu. An item with no shortcut is
 * also data under any list menu, or when its direct parent menu is named "window". Titles are
 * compared through normalizedTitle, so listMenus is built through it too. The Command overload
 * rebuilds the menu path by splitting the detail at MenuReader's display separator.
 */
#include "KivoCore/Accessibility/MenuPrivacy.h"

#include "KivoCore/Accessibility/MenuReader.h"
#include "Platform/Text.h"

#include <algorithm>

namespace kivo {

namespace {

// With a limit of 5, "notes.backup" is rejected; "archive.tar.gz" is tested only on "gz".
constexpr std::size_t longestExtension = 5;

bool isASCIIAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters a regular expression's "." does not match, in UTF-8.
bool hasLineBreak(std::string_view text) {
    // Line feed, carriage return, next line, line separator and paragraph separator.
    for (std::string_view breakChar : {"\n", "\r", "\u0085", "\u2028", "\u2029"})
        if (text.find(breakChar) != std::string_view::npos) return true;
    return false;
}

// Empty parts are kept: an empty detail gives one empty entry, which matches no list menu and not
// "window".
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

bool matchesFilePattern(std::string_view title) {
    // The extension cannot hold a full stop, so it follows the last one.
    const std::size_t dot = title.rfind('.');
    // A dot at index 0 leaves no name, so ".bashrc" is rejected.
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = title.substr(dot + 1);
    // "notes." has an empty extension and fails here.
    if (extension.empty() || extension.size() > longestExtension) return false;
    if (!std::all_of(extension.begin(), extension.end(), isASCIIAlphanumeric)) return false;
    return !hasLineBreak(title.substr(0, dot));
}

// KDE lists a recent file as "name [folder]", the folder written from "/" or "~".
bool hasFolderSuffix(std::string_view title) {
    if (!title.ends_with(']')) return false;
    const std::size_t open = title.rfind(" [");
    // The checks require a name before " [" and a character after it. For example, "Report
    // [~/Docs]" passes, while "[~/x]" and "x [" fail.
    if (open == std::string_view::npos || open == 0 || open + 2 >= title.size()) return false;
    return title[open + 2] == '/' || title[open + 2] == '~';
}

} // namespace

const std::set<std::string, std::less<>>& MenuPrivacy::listMenus() {
    // Built once, on the first call; static initialization in C++ is thread-safe.
    static const std::set<std::string, std::less<>> titles = [] {
        std::set<std::string, std::less<>> made;
        for (std::string_view title : {"History", "Bookmarks", "Open Recent", "Recently Closed",
                                       // GTK programs and LibreOffice
                                       "Recent Files", "Recent Documents",
                                       // Qt and KDE programs
                                       "Recent Projects", "Recent Folders", "Recently Closed Tabs",
                                       "Recently Closed Windows"})
            made.insert(normalizedTitle(title));
        return made;
    }();
    return titles;
}

std::string MenuPrivacy::plainTitle(std::string_view title) {
    std::string plain;
    plain.reserve(title.size());
    for (std::size_t i = 0; i < title.size(); ++i) {
        const char c = title[i];
        // A marker marks the character after it; a marker at the end is kept as it is.
        if ((c == '_' || c == '&') && i + 1 < title.size()) ++i;
        plain += title[i];
    }
    plain = text::trimmed(plain);
    // Only one ellipsis is removed, either the single character or three full stops: "Save As…"
    // gives "Save As".
    for (std::string_view ellipsis : {"\u2026", "..."})
        if (std::string_view(plain).ends_with(ellipsis)) {
            plain.resize(plain.size() - ellipsis.size());
            break;
        }
    // Trimming again drops the space that stood before the ellipsis: "Open …" gives "Open".
    return text::trimmed(plain);
}

std::string MenuPrivacy::normalizedTitle(std::string_view title) { return text::lowercased(plainTitle(title)); }

bool MenuPrivacy::isFileName(std::string_view title) { return matchesFilePattern(title) || hasFolderSuffix(title); }

bool MenuPrivacy::isAddress(std::string_view title) {
    return title.find("://") != std::string_view::npos || title.find('@') != std::string_view::npos ||
           title.starts_with("www.");
}

bool MenuPrivacy::isData(std::string_view title, const std::vector<std::string>& path, std::string_view shortcut) {
    const std::string plain = plainTitle(title);
    // The title tests come first, so a file-like or address-like title counts as data even when
    // the item has a shortcut.
    if (isFileName(plain) || isAddress(plain)) return true;
    // An item with a shortcut is exempt from the menu-based rules below.
    if (!shortcut.empty()) return false;
    const auto& lists = listMenus();
    // Any menu on the path counts, not only the nearest, so a submenu of "Open Recent" is data
    // too.
    if (std::any_of(path.begin(), path.end(), [&](const std::string& menu) { return lists.contains(normalizedTitle(menu)); }))
        return true;
    // Only the direct parent is checked against "window".
    return !path.empty() && normalizedTitle(path.back()) == "window";
}

bool MenuPrivacy::isData(const Command& command) {
    if (command.kind() != Command::Kind::menuItem) return false;
    return isData(command.title(), split(command.detail(), MenuReader::displaySeparator), command.shortcut());
}

} // namespace kivo
