// The icon the Menus scope shows for the app it reads: the app's desktop entry's, as the System
// scope shows the installed app, before the program file's generic one.
#include "Kivo/Icons/RunningAppIcon.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(RunningAppIcon, TakesTheDesktopEntrysIconBeforeTheProgramFiles) {
    struct Case {
        const char* name;
        RunningApplication app;
        std::optional<QString> icon;
    };
    const auto program = [](const char* path) { return std::optional<Url>(Url::fileURL(path)); };
    const Case cases[] = {
        {"entryFoundByTheProgramsName", {"mousepad", "mousepad", 7, program("/usr/bin/mousepad")},
         "file:/usr/share/applications/org.xfce.mousepad.desktop"},
        {"entryFoundByTheShownName", {"python3", "Frobnicator", 8, program("/usr/bin/python3")},
         "file:/usr/share/applications/frobnicator.desktop"},
        {"noEntry", {"xterm", "xterm", 9, program("/usr/bin/xterm")}, "file:/usr/bin/xterm"},
        {"noEntryAndNoProgram", {"", "", 10, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIconProvider icons;
        icons.setApplication("mousepad", "/usr/share/applications/org.xfce.mousepad.desktop");
        icons.setApplication("Frobnicator", "/usr/share/applications/frobnicator.desktop");
        const auto icon = RunningAppIcon::of(icons, c.app);
        EXPECT_EQ(icon ? std::optional(icon->name()) : std::nullopt, c.icon);
    }
}
