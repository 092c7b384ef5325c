/*
 * Turns an entry and the list's state into the plain values one history row shows: its title, a
 * second line built from the day and the entry's folder or host, the selection badge, the
 * background, the context menu with dividers between action groups, what a click asks for, when
 * the next page loads, and the scrolls that reveal a row.
 */
#include "Kivo/ClipboardView/ClipboardRows.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include "Kivo/ClipboardView/ClipboardEntryTexts.h"
#include "Kivo/Keys/KeyNames.h"
#include "KivoCore/Files/FileFormat.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

namespace kivo {

namespace {

// The first non-empty line and how many there are; a copy of a large folder has tens of thousands,
// and rows are made on every change of the list.
std::pair<std::string_view, std::size_t> firstLineAndCount(std::string_view text) {
    std::string_view first;
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Only non-empty lines count, and the first of them is kept: "a\n\nb" gives "a" and 2, a
        // trailing newline adds nothing, and empty text gives "" and 0.
        if (end > start && count++ == 0) first = text.substr(start, end - start);
        start = end + 1;
    }
    return {first, count};
}

std::optional<int> indexOf(const std::vector<Uuid>& ids, const Uuid& id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return std::nullopt;
    return int(found - ids.begin());
}

} // namespace

std::string ClipboardRows::title(const ClipboardEntry& entry, bool renaming, const std::string& renameTitle) {
    // An empty rename text shows the bullets or the stored title instead.
    if (renaming && !renameTitle.empty()) return renameTitle;
    if (entry.isToken()) return std::string(tokenTitle);
    return entry.title;
}

std::string ClipboardRows::origin(const ClipboardEntry& entry, const std::optional<std::string>& home) {
    const ClipboardKindRow row = clipboardKindRow(entry.kind);
    switch (row.content) {
    // Of the text kinds, only links get a second line: their host.
    case ClipboardKindRow::Content::text: return row.isLink ? ClipboardEntryTexts::host(entry).value_or("") : std::string();
    case ClipboardKindRow::Content::image: return {};
    case ClipboardKindRow::Content::files: {
        // The folder is the first path's parent: "/a/b.txt" and "/a/c.txt" give "2 files · " and
        // then "/a" as the home abbreviation writes it.
        const auto [first, count] = firstLineAndCount(entry.text);
        if (count == 0) return {};
        std::string parent = std::filesystem::path(first).parent_path().string();
        // A bare file name has an empty parent, shown as ".".
        if (parent.empty()) parent = ".";
        const std::string folder = FileFormat::homeAbbreviated(parent, home);
        if (count == 1) return folder;
        return std::to_string(count) + " files \u00b7 " + folder;
    }
    }
    return {};
}

std::string ClipboardRows::subtitle(const ClipboardEntry& entry, bool searching, ClipboardEntry::Date now,
                                    const Calendar& calendar, const Locale& locale,
                                    const std::optional<std::string>& home) {
    if (!searching) return subtitle(entry, std::nullopt, home);
    return subtitle(entry, ClipboardSection::dayTitle(calendar.startOfDay(entry.copiedAt), now, calendar, locale), home);
}

std::string ClipboardRows::subtitle(const ClipboardEntry& entry, const std::optional<std::string>& day,
                                    const std::optional<std::string>& home) {
    const std::string from = origin(entry, home);
    // An empty day counts as none.
    if (!day || day->empty()) return from;
    if (from.empty()) return *day;
    return *day + " \u00b7 " + from;
}

ClipboardRows::Background ClipboardRows::background(bool focused, std::optional<int> order, bool hovered) {
    // Focus outranks selection, and selection outranks hover.
    if (focused) return Background::focused;
    if (order) return Background::selected;
    if (hovered) return Background::hovered;
    return Background::none;
}

bool ClipboardRows::badgeVisible(std::optional<int> order, bool hovered, bool selectionEmpty) {
    return order || hovered || !selectionEmpty;
}

std::string ClipboardRows::badgeTooltip(std::optional<int> order) {
    const std::string key = " (" + KeyNames::text(u"\u21e7space").toStdString() + ")";
    return (order ? "Remove from selection" : "Add to selection") + key;
}

std::string ClipboardRows::badgeAccessibilityLabel(const ClipboardEntry& entry, std::optional<int> order) {
    // A token is named generically, so its title stays hidden here as it does in the list.
    return std::string(order ? "Deselect " : "Select ") + (entry.isToken() ? "key or token" : entry.title);
}

int ClipboardRows::menuGroup(ClipboardAction action) {
    switch (action) {
    case ClipboardAction::paste:
    case ClipboardAction::pastePlain:
    case ClipboardAction::copy: return 0;
    case ClipboardAction::preview: return 1;
    case ClipboardAction::pin:
    case ClipboardAction::rename: return 2;
    case ClipboardAction::cleanText:
    case ClipboardAction::saveImage:
    case ClipboardAction::selectAll: return 3;
    case ClipboardAction::remove: return 4;
    }
    // Reached only for a value outside the listed actions, which then groups with remove.
    return 4;
}

std::vector<ClipboardRows::MenuItem> ClipboardRows::menu(const std::vector<ClipboardAction>& actions, int count,
                                                         bool pinned) {
    std::vector<MenuItem> items;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const ClipboardAction action = actions[i];
        // A divider goes where the group changes from the previous item: paste, copy, pin gives
        // one, above pin.
        items.push_back({.action = action,
                         .title = kivo::title(action, count, pinned),
                         .symbol = std::string(kivo::symbol(action)),
                         .shortcut = std::string(kivo::shortcut(action)),
                         .shortcutText = shortcutText(kivo::shortcut(action)),
                         .isDestructive = action == ClipboardAction::remove,
                         .hasDivider = i > 0 && menuGroup(actions[i - 1]) != menuGroup(action)});
    }
    return items;
}

std::string ClipboardRows::shortcutText(std::string_view shortcut) {
    const QString words = QString::fromUtf8(shortcut.data(), qsizetype(shortcut.size()));
    // The words are first turned into a key sequence, then written the way this desktop names
    // keys.
    return KeyNames::text(KeyNames::fromWords(words)).toStdString();
}

int ClipboardRows::menuCount(const std::vector<Uuid>& selection, const Uuid& id) {
    // A row outside the selection acts alone, so its menu counts 1 even when other rows are
    // selected.
    return indexOf(selection, id) ? int(selection.size()) : 1;
}

ClipboardRows::Click ClipboardRows::click(int clickCount, Modifiers modifiers) {
    const bool anyModifier = modifiers.shift || modifiers.control || modifiers.option || modifiers.command;
    // Only a plain double click opens the entry, and it leaves the field unfocused; with any
    // modifier it counts as a single click.
    if (clickCount == 2 && !anyModifier) return {.isDouble = true, .focusesField = false};
    // Command adds to the selection and Shift extends a range; both can hold at once, and the
    // field takes focus.
    return {.extending = modifiers.command, .range = modifiers.shift};
}

bool ClipboardRows::loadsMore(const Uuid& shown, const std::vector<ClipboardEntry>& entries, std::size_t limit) {
    // True only when the shown row is the last entry and the page is full: with limit 100, 100
    // entries load more and 60 do not.
    return !entries.empty() && entries.back().id == shown && limit <= entries.size();
}

std::vector<ClipboardRows::Scroll> ClipboardRows::reveal(const Uuid& id, const std::vector<ClipboardEntry>& entries,
                                                         const std::vector<ClipboardSection>& sections,
                                                         bool anchorsTop) {
    // The first row scrolls to the top marker rather than to itself.
    if (!entries.empty() && entries.front().id == id) return {{std::string(listTopID), true}};
    for (const ClipboardSection& section : sections) {
        // Only a titled section that starts with this row matters, because its heading must show
        // along with the row.
        if (!section.title || section.entries.empty() || section.entries.front().id != id) continue;
        if (anchorsTop) return {{section.id, true}};
        // Without anchoring, two minimal scrolls run: first to the heading, then to the row.
        return {{section.id, false}, {id.string(), false}};
    }
    return {{id.string(), anchorsTop}};
}

} // namespace kivo
