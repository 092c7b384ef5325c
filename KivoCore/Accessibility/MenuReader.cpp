/*
 * Walks an app's accessibility tree from its application element to the menu bar. It then goes
 * through each top-level menu, recursing into submenus, and emits one menuItem Command per
 * enabled, titled leaf. A Walk carries the state of one read: the commands found, a count per id
 * already used, and, for a bounded read, the clock and deadline. Each accessibility call is
 * preceded by goOn. goOn stops the walk once the deadline passes; otherwise it narrows the
 * messaging timeout to the time left. A read that runs out of time therefore returns what was
 * collected until then.
 */
#include "KivoCore/Accessibility/MenuReader.h"

#include "KivoCore/Accessibility/AX.h"
#include "Platform/Text.h"

#include <algorithm>

namespace kivo {

namespace {

// A path holds the top-level menu and at most two submenu levels.
constexpr std::size_t deepestOpenedPath = 2;

// No parts give an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t at = 0; at < parts.size(); ++at) {
        if (at > 0) text += separator;
        text += parts[at];
    }
    return text;
}

std::vector<AXElement> children(const AXElement& element) {
    // A missing or wrongly typed AXChildren gives an empty list, so the walk simply has nothing to
    // visit there.
    return AX::attribute<std::vector<AXElement>>(element, "AXChildren").value_or(std::vector<AXElement>{});
}

// GTK pads menu titles with blanks to align them; left in, they would slip past the privacy
// rules and into ids and usage keys.
std::optional<std::string> bareTitle(std::optional<std::string> title) {
    // A title made only of blanks becomes empty, and callers then skip it like a separator.
    if (!title) return std::nullopt;
    return text::trimmed(*title);
}

} // namespace

const std::set<std::string, std::less<>>& MenuReader::skippedSubmenus() {
    // Matched exactly and case-sensitively against the trimmed title.
    static const std::set<std::string, std::less<>> titles{"Services"};
    return titles;
}

const std::vector<std::string>& MenuReader::itemAttributes() {
    // collect reads the answers by position, 0 to 3, so this order must not change.
    static const std::vector<std::string> names{"AXTitle", "AXEnabled", "AXMenuItemCmdChar", "AXMenuItemCmdModifiers"};
    return names;
}

// One read in progress: where the commands go and, for a bounded read, when it must end.
struct MenuReader::Walk {
    // With no clock the walk is unbounded, as commands() uses it.
    Walk(Accessibility& accessibility, const std::string& appID, const Clock* clock = nullptr,
         Clock::TimePoint deadline = {})
        : accessibility(accessibility), appID(appID), clock(clock), deadline(deadline) {}

    Accessibility& accessibility;
    // Held by reference, so the caller's string must outlive the Walk.
    const std::string& appID;
    const Clock* clock = nullptr;
    Clock::TimePoint deadline{};
    std::vector<Command> commands;
    // How many times each base id has been produced, so duplicates can get "#2", "#3" and so on.
    std::map<std::string, int> seen;
    bool outOfTime = false;

    // Before each call: false once the time is up; else no call waits past the deadline.
    bool goOn() {
        // Unbounded: always true. Once out of time, the answer stays false.
        if (!clock || outOfTime) return !outOfTime;
        // With 0.2 s left the next call may wait 0.2 s; with 0.9 s left it may wait the full 0.5
        // s.
        const Seconds left = deadline - clock->now();
        if (left <= Seconds(0)) {
            outOfTime = true;
            return false;
        }
        accessibility.setMessagingTimeout(std::min(messagingTimeout, left));
        return true;
    }
};

std::vector<Command> MenuReader::commands(Accessibility& accessibility, std::int32_t pid, const std::string& appID) {
    Walk state(accessibility, appID);
    return walk(accessibility, pid, state).commands;
}

MenuRead MenuReader::read(Accessibility& accessibility, std::int32_t pid, const std::string& appID, const Clock& clock,
                          Seconds budget) {
    // The deadline is fixed once, at the start, and every goOn measures against it.
    Walk state(accessibility, appID, &clock, clock.now() + Clock::duration(budget));
    return walk(accessibility, pid, state);
}

MenuRead MenuReader::walk(Accessibility& accessibility, std::int32_t pid, Walk& state) {
    // Restores the full timeout, so a timeout narrowed by an earlier bounded read does not carry
    // over.
    accessibility.setMessagingTimeout(messagingTimeout);
    const auto finish = [&] {
        // The commands are moved out, so finish must run only once per walk.
        MenuRead result{std::move(state.commands), MenuRead::Outcome::read};
        if (state.outOfTime) result.outcome = MenuRead::Outcome::outOfTime;
        // Nothing read may mean an app without menus, or a bus that says nothing about any app.
        else if (result.commands.empty() && !accessibility.answers()) result.outcome = MenuRead::Outcome::noAnswer;
        return result;
    };
    // Every early return goes through finish, so the outcome is still set.
    if (!state.goOn()) return finish();
    const AXElement app = accessibility.applicationElement(pid);
    if (!state.goOn()) return finish();
    const auto menuBar = AX::attribute<AXElement>(app, "AXMenuBar");
    if (!menuBar || !*menuBar || !state.goOn()) return finish();

    const std::vector<AXElement> menus = children(*menuBar);
    // The first child is the system menu at the left of the menu bar.
    for (std::size_t at = 1; at < menus.size() && state.goOn(); ++at) {
        const auto title = bareTitle(AX::attribute<std::string>(menus[at], "AXTitle"));
        if (!title || title->empty()) continue;
        // The path starts with the top-level menu's title.
        collect(menus[at], {*title}, state);
    }
    return finish();
}

// Children of a menu-bar entry or of a submenu item are menus, and their children are the items.
void MenuReader::collect(const AXElement& element, const std::vector<std::string>& path, Walk& state) {
    if (!state.goOn()) return;
    for (const AXElement& menu : children(element)) {
        if (!state.goOn()) return;
        for (const AXElement& item : children(menu)) {
            if (!state.goOn()) return;
            const auto values = AX::attributes(item, itemAttributes());
            const auto title = bareTitle(AX::as<std::string>(values[0]));
            if (!title || title->empty()) continue;  // separators have no title
            // Only an explicit false skips the item; an absent AXEnabled keeps it.
            if (AX::as<bool>(values[1]) == false) continue;

            if (!state.goOn()) return;
            if (!children(item).empty()) {
                // The path size is 1 at a top-level menu, so that menu's submenus and their
                // submenus are opened. At size 3 they are not, and the item is dropped.
                if (path.size() > deepestOpenedPath || skippedSubmenus().contains(*title)) continue;
                std::vector<std::string> deeper = path;
                deeper.push_back(*title);
                collect(item, deeper, state);
                continue;
            }

            const std::string shortcutLabel =
                shortcut(AX::as<std::string>(values[2]), AX::as<std::int64_t>(values[3])).value_or("");
            const std::string detail = joined(path, displaySeparator);
            // For appID "org.x", path {"Edit", "Find"} and title "Next", the id is
            // "menu.org.x.Edit › Find.Next". A second identical item gets "#2".
            const std::string base = "menu." + state.appID + "." + detail + "." + *title;
            const int count = ++state.seen[base];
            const std::string id = count > 1 ? base + "#" + std::to_string(count) : base;
            std::vector<std::string> hint = path;
            hint.push_back(*title);
            // The hint joins with " > ", while the detail uses the display separator that
            // MenuPrivacy splits on.
            state.commands.emplace_back(id, *title, Command::Kind::menuItem, joined(hint, " > "), detail, shortcutLabel,
                                        Command::Target::menuItem(MenuItemRef{item}), std::nullopt);
        }
    }
}

std::optional<std::string> MenuReader::shortcut(const std::optional<std::string>& character,
                                                std::optional<std::int64_t> modifiers) {
    if (!character || character->empty()) return std::nullopt;
    // Absent modifiers count as 0, which gives a plain "⌘S".
    const std::int64_t mask = modifiers.value_or(0);
    std::string label;
    if (mask & 4) label += "⌃";
    if (mask & 2) label += "⌥";
    if (mask & 1) label += "⇧";
    // Bit 8 set removes the ⌘: mask 9 with "S" gives "⇧S", and mask 1 gives "⇧⌘S". Symbols always
    // come in the order ⌃⌥⇧⌘.
    if (!(mask & 8)) label += "⌘";
    return label + *character;
}

} // namespace kivo
