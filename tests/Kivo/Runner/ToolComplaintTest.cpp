// What the user is told for a tool's complaint, from what the tools really print.
#include "Kivo/Runner/ToolComplaint.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(ToolComplaint, AMissingServiceIsNamedAndEverythingElseIsLeftToTheTool) {
    struct Case {
        const char* name;
        const char* program;
        const char* said;
        std::optional<std::string> told;
    };
    const Case cases[] = {
        {"pactlWithoutASoundServer", "/usr/bin/pactl",
         "Connection failure: Connection refused\npa_context_connect() failed: Connection refused\n",
         "the sound server is not running (pactl could not connect)"},
        {"pactlWithoutItsSocket", "pactl", "Connection failure: No such file or directory\n",
         "the sound server is not running (pactl could not connect)"},
        {"pactlTurnedAway", "/usr/bin/pactl", "Connection failure: Access denied\n",
         "pactl could not connect to the sound server (Access denied)"},
        {"pactlWithOnlyTheLibrarysLine", "/usr/bin/pactl", "pa_context_connect() failed: Connection refused\n",
         "the sound server is not running (pactl could not connect)"},
        {"systemdInhibitWithoutASystemBus", "/usr/bin/systemd-inhibit",
         "Failed to connect to bus: No such file or directory\n",
         "the system bus is not running (systemd-inhibit could not connect)"},
        {"systemctlTurnedAway", "/usr/bin/systemctl", "Failed to connect to bus: Permission denied",
         "systemctl could not connect to the system bus (Permission denied)"},
        // Complaints about what the tool was asked, not about what is missing, say it best themselves.
        {"pactlWithoutTheSink", "/usr/bin/pactl", "Failed to get sink: No such entity\n", std::nullopt},
        {"systemdInhibitRefused", "/usr/bin/systemd-inhibit", "Failed to inhibit: Access denied\n", std::nullopt},
        // The words alone do not say which service another program meant.
        {"anotherProgram", "/usr/bin/xdg-open", "Connection failure: Connection refused\n", std::nullopt},
        {"nothingSaid", "/usr/bin/pactl", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolComplaint::plainWords(c.program, c.said), c.told) << c.name;
}
