#pragma once
// Reads another app's menu bar and turns each enabled leaf menu item into a menu command whose
// target can press the item later. Stateless; every read blocks on the other app, so callers run
// it off the main thread. A read may be bounded in time: each call then waits at most what is left,
// and a slow app gives the commands read so far.
#include "KivoCore/Commands/Command.h"
#include "Platform/Accessibility.h"
#include "Platform/Clock.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// What one read of an app's menus found.
struct MenuRead {
    enum class Outcome {
        read,        // the menu bar was walked, or the app has none Kivo can reach
        noAnswer,    // the accessibility bus did not answer: nothing could be asked
        outOfTime,   // the time ran out before the whole menu bar was read
    };
    std::vector<Command> commands;
    Outcome outcome = Outcome::read;
};

struct MenuReader {
    MenuReader() = delete;

    // Between the titles of a menu command's detail.
    static constexpr std::string_view displaySeparator = " \u203A ";
    // Submenus never read, at any depth.
    static const std::set<std::string, std::less<>>& skippedSubmenus();
    // The four attributes read in one call per menu item, in this order.
    static const std::vector<std::string>& itemAttributes();
    static constexpr Seconds messagingTimeout{0.5};

    static bool hasPermission(Accessibility& accessibility) { return accessibility.isProcessTrusted(); }
    static bool requestPermission(Accessibility& accessibility) { return accessibility.isProcessTrustedWithPrompt(); }

    // The menu commands of the app with that process id, in menu order. `appID` only goes into
    // the ids. Never fails: what cannot be read is left out.
    static std::vector<Command> commands(Accessibility& accessibility, std::int32_t pid, const std::string& appID);
    // The same within `budget` of `clock`. With no commands, tells whether the bus answered at all.
    static MenuRead read(Accessibility& accessibility, std::int32_t pid, const std::string& appID, const Clock& clock,
                         Seconds budget);

    // The key-equivalent label ("⇧⌘S") of a menu item's key character and modifier mask (1 shift,
    // 2 option, 4 control, 8 without command); none without a character.
    static std::optional<std::string> shortcut(const std::optional<std::string>& character,
                                               std::optional<std::int64_t> modifiers);

private:
    struct Walk;
    static MenuRead walk(Accessibility& accessibility, std::int32_t pid, Walk& walk);
    static void collect(const AXElement& element, const std::vector<std::string>& path, Walk& walk);
};

} // namespace kivo
