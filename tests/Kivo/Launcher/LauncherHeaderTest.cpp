#include "Kivo/Launcher/LauncherHeader.h"

#include <gtest/gtest.h>

using namespace kivo;
using Scope = KivoPreferences::Scope;

TEST(LauncherHeader, NamesEachScope) {
    struct Case {
        const char* name;
        Scope scope;
        QString appName, prompt, label, scopeName;
        Scope next;
    };
    const Case cases[] = {
        {"menusOfAnApp", Scope::menus, "Editor", "Say what Editor should do", "Search Editor commands", "Editor",
         Scope::commands},
        {"menusWithoutAnApp", Scope::menus, "", "Say what an app should do", "Search app commands", "Menus", Scope::commands},
        {"mac", Scope::commands, "Editor", "Apps and system commands", "Search apps and system commands", "System",
         Scope::files},
        {"files", Scope::files, "Editor", "Find a file or describe it", "Search files", "Files", Scope::menus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LauncherHeader::prompt(c.scope, c.appName, true), c.prompt);
        EXPECT_EQ(LauncherHeader::searchAccessibilityLabel(c.scope, c.appName), c.label);
        EXPECT_EQ(LauncherHeader::scopeName(c.scope, c.appName), c.scopeName);
        EXPECT_EQ(LauncherHeader::nextScope(c.scope), c.next);
    }
}

TEST(LauncherHeader, WithoutAnAssistantTheFilesPromptAsksOnlyForAName) {
    EXPECT_EQ(LauncherHeader::prompt(Scope::files, "Editor", false), "Find a file");
    EXPECT_EQ(LauncherHeader::prompt(Scope::commands, "", false), "Apps and system commands");
}
