#pragma once
// Small command lists for the assistant tests.
#include "KivoCore/Commands/Command.h"

#include <string>
#include <vector>

namespace kivo::test {

inline Command assistantCommand(const std::string& title, Command::Kind kind = Command::Kind::action,
                                const std::string& hint = "") {
    return Command("test." + title, title, kind, hint, "", "", Command::Target::stopKeepingAwake(), std::nullopt);
}

inline std::vector<Command> numberedCommands(int count) {
    std::vector<Command> commands;
    for (int i = 0; i < count; ++i) commands.push_back(assistantCommand("Command " + std::to_string(i)));
    return commands;
}

} // namespace kivo::test
