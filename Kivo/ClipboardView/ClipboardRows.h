#pragma once
// What one row of the history list shows and how it reacts: its title and second line, the
// selection badge, the background, the context menu, what a click does, when the list loads its
// next page and where a reveal scrolls. Plain values only, so the QML rows stay layout.
#include "Kivo/Clipboard/ClipboardAction.h"
#include "Kivo/Clipboard/ClipboardSection.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Platform/Uuid.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct ClipboardRows {
    // Twelve bullets: a key or token never shows its title in the list.
    static constexpr std::string_view tokenTitle =
        "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    static constexpr std::string_view renamingText = "Renaming";
    static constexpr std::string_view listTopID = "list-top";

    // The renamed text while it is typed, the bullets for a token, else the entry's title.
    static std::string title(const ClipboardEntry& entry, bool renaming, const std::string& renameTitle);
    // The folder, the host, or nothing, by kind; `home` is written as "~".
    static std::string origin(const ClipboardEntry& entry, const std::optional<std::string>& home);
    // The origin while browsing; the day and the origin joined by " · " while searching.
    static std::string subtitle(const ClipboardEntry& entry, bool searching, ClipboardEntry::Date now,
                                const Calendar& calendar, const Locale& locale,
                                const std::optional<std::string>& home);
    // The same with the day's title already known: none while browsing.
    static std::string subtitle(const ClipboardEntry& entry, const std::optional<std::string>& day,
                                const std::optional<std::string>& home);

    enum class Background { focused, selected, hovered, none };
    static Background background(bool focused, std::optional<int> order, bool hovered);

    // The badge shows while its row is selected or hovered, or while any selection exists.
    static bool badgeVisible(std::optional<int> order, bool hovered, bool selectionEmpty);
    static std::string badgeTooltip(std::optional<int> order);
    static std::string badgeAccessibilityLabel(const ClipboardEntry& entry, std::optional<int> order);

    struct MenuItem {
        ClipboardAction action;
        std::string title;
        std::string symbol;
        std::string shortcut;
        // The shortcut as this desktop's menus write it, with Command as Ctrl: "Ctrl+Backspace".
        std::string shortcutText;
        bool isDestructive = false;
        // A divider stands above this item.
        bool hasDivider = false;
        friend bool operator==(const MenuItem&, const MenuItem&) = default;
    };
    static int menuGroup(ClipboardAction action);
    // `count`: the selection's size when the row is in it, else 1.
    static std::vector<MenuItem> menu(const std::vector<ClipboardAction>& actions, int count, bool pinned);
    static int menuCount(const std::vector<Uuid>& selection, const Uuid& id);
    // "Shift-Command-C" as a menu shows it here; Delete is the key left of it, Backspace. Empty
    // for an empty shortcut.
    static std::string shortcutText(std::string_view shortcut);

    struct Modifiers {
        bool shift = false;
        bool control = false;
        bool option = false;
        bool command = false;
    };
    // What a click on a row's body asks of the controller.
    struct Click {
        bool isDouble = false;
        bool extending = false;
        bool range = false;
        bool focusesField = true;
        friend bool operator==(const Click&, const Click&) = default;
    };
    // `clickCount`: of the mouse event that ends the click (0 when there is none).
    static Click click(int clickCount, Modifiers modifiers);

    // The last row of a full page came into view: the list asks for the next page.
    static bool loadsMore(const Uuid& shown, const std::vector<ClipboardEntry>& entries, std::size_t limit);
    static constexpr std::size_t pageStep = 100;

    // One scroll of a reveal: a heading's section id, a row's entry id or "list-top".
    struct Scroll {
        std::string target;
        bool anchorsTop = false;
        friend bool operator==(const Scroll&, const Scroll&) = default;
    };
    // `anchorsTop`: the row should come to the top; false scrolls as little as makes it visible.
    static std::vector<Scroll> reveal(const Uuid& id, const std::vector<ClipboardEntry>& entries,
                                      const std::vector<ClipboardSection>& sections, bool anchorsTop);
};

} // namespace kivo
