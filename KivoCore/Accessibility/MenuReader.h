#pragma once
// Reads another app's menu bar and turns each enabled leaf menu item into a menu command whose
// target can press the item later. Stateless; every read blocks on the other app, so callers run
// it off the main thread.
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

    // The key-equivalent label ("⇧⌘S") of a menu item's key character and modifier mask (1 shift,
    // 2 option, 4 control, 8 without command); none without a character.
    static std::optional<std::string> shortcut(const std::optional<std::string>& character,
                                               std::optional<std::int64_t> modifiers);

private:
    static void collect(const AXElement& element, const std::vector<std::string>& path, const std::string& appID,
                        std::vector<Command>& commands, std::map<std::string, int>& seen);
};

} // namespace kivo
