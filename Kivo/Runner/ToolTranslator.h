#pragma once
// Turns the system-tool calls Kivo builds (the other platform's volume, screenshot, keep-awake
// and display-sleep tools) into calls of this system's tools, where the real app starts its
// children. Calls of other programs pass unchanged.
#include "KivoCore/Actions/ProcessCall.h"

#include <optional>

namespace kivo {

struct ToolTranslator {
    ToolTranslator() = delete;

    // None when this system has no tool that does the same.
    static std::optional<ProcessCall> translate(const ProcessCall& call);
};

} // namespace kivo
