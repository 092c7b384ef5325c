#pragma once
// A settings window's content pane, and its sidebar, as the settings reader read them.
#include "KivoCore/Commands/Command.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivo {

struct SettingsPane {
    std::string title;          // the window title as read
    std::vector<Command> rows;  // "row.N", each targeting its row
};

struct SettingsSidebar {
    std::int64_t windowToken = 0;   // tells one window from another
    std::string title;              // the window title; empty when unreadable
    std::vector<Command> sections;  // "section.N", each targeting its section
};

} // namespace kivo
