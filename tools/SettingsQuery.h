#pragma once
// kivo-query --settings PID: reads another program's settings window through the accessibility
// bus as the settings guide does, prints its sidebar and pane, and selects a section or scrolls a
// row into view when asked.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kivo {

// Exit status: 0, or 1 when the program shows no settings window or the section or row does not
// exist or cannot be selected or scrolled to.
int runSettingsQuery(std::int32_t pid, std::optional<std::size_t> select, std::optional<std::size_t> scroll);

} // namespace kivo
