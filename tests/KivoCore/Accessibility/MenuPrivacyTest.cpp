// Which menu items count as the user's own data.
#include "KivoCore/Accessibility/MenuPrivacy.h"
#include "KivoCore/Accessibility/MenuReader.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(MenuPrivacy, Rules) {
    struct Case {
        const char* name;
        std::string title;
        std::vector<std::string> path;
        std::string shortcut;
        bool isData;
    };
    const std::vector<Case> cases = {
        {"file name anywhere", "Quarterly report.docx", {"Edit"}, "", true},
        {"file name even with a shortcut", "notes.md", {"File"}, "⌘1", true},
        {"five character extension", "scene.blend", {"File"}, "", true},
        {"six character extension", "archive.backup", {"File"}, "", false},
        {"version number", "Version 2.1", {"Help"}, "", true},
        {"nothing before the dot", ".profile", {"File"}, "", false},
        {"extension with a non-ASCII letter", "Bericht.dök", {"File"}, "", false},
        {"trailing dot", "Wait.", {"File"}, "", false},
        {"line break before the extension", "two\nlines.txt", {"File"}, "", false},
        {"scheme", "https://example.com", {"Go"}, "⌘L", true},
        {"mail address", "ana@example.com", {"Edit"}, "", true},
        {"leading www", "www.example", {"Go"}, "", true},
        {"www in upper case", "WWW.Example", {"Go"}, "", false},
        {"Window item without shortcut", "Minimize All", {"Window"}, "", true},
        {"Window item with shortcut", "Minimize", {"Window"}, "⌘M", false},
        {"Window only as an outer menu", "Arrange", {"Window", "Layout"}, "", false},
        {"Open Recent", "Budget", {"File", "Open Recent"}, "", true},
        {"deep under History", "Earlier", {"History", "Last Week", "Monday"}, "", true},
        {"Recently Closed with a shortcut", "Reopen", {"History", "Recently Closed"}, "⇧⌘T", false},
        {"Bookmarks", "News", {"Bookmarks"}, "", true},
        {"menu titles match in any case", "Today", {"history"}, "", true},
        {"a menu only named like a list", "Today", {"Histories"}, "", false},
        {"ordinary item", "Copy", {"Edit"}, "", false},
        {"empty path", "Copy", {}, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuPrivacy::isData(c.title, c.path, c.shortcut), c.isData) << c.name;
}

// The titles the toolkits give their recent-file menus, with their mnemonic markers and
// ellipses as an accessibility reader may pass them on.
TEST(MenuPrivacy, LinuxRecentMenus) {
    struct Case {
        const char* name;
        std::string title;
        std::vector<std::string> path;
        std::string shortcut;
        bool isData;
    };
    const std::vector<Case> cases = {
        {"GTK Recent Files", "Quarterly Budget", {"File", "Recent Files"}, "", true},
        {"GTK mnemonic and ellipsis", "Quarterly Budget", {"File", "_Recent Files\u2026"}, "", true},
        {"GNOME Recent Documents", "Quarterly Budget", {"Document", "Recent Documents"}, "", true},
        {"LibreOffice Recent Documents", "Quarterly Budget", {"File", "Recent Doc_uments"}, "", true},
        {"Qt Open Recent with three dots", "Quarterly Budget", {"File", "Open Recent..."}, "", true},
        {"KDE mnemonic", "Quarterly Budget", {"&File", "Open &Recent"}, "", true},
        {"Qt Recent Projects", "kivo", {"File", "Recent P&rojects"}, "", true},
        {"KDE Recently Closed Tabs", "Downloads", {"Go", "Recently Closed Tabs"}, "", true},
        {"Firefox tabs under History", "Mail", {"History", "Recently Closed Tabs"}, "", true},
        {"upper case", "Quarterly Budget", {"File", "OPEN RECENT"}, "", true},
        {"a recent file with its shortcut", "Quarterly Budget", {"File", "Recent Files"}, "Ctrl+1", false},
        {"KDE file and folder", "notes.txt [~/Documents]", {"File"}, "", true},
        {"KDE name and absolute folder", "Quarterly Budget [/srv/share]", {"Edit"}, "Ctrl+1", true},
        {"brackets that hold no folder", "Zoom [Fit]", {"View"}, "", false},
        {"mnemonic in a file name", "_notes.txt", {"Edit"}, "", true},
        {"doubled marker is the character", "Save && Close", {"File"}, "", false},
        {"GTK Window menu", "Palette", {"_Window"}, "", true},
        {"the menu item itself", "Recent Files", {"File"}, "", false},
        {"clearing the list is a command", "Clear List", {"File"}, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuPrivacy::isData(c.title, c.path, c.shortcut), c.isData) << c.name;
}

TEST(MenuPrivacy, PlainTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"_Recent Files\u2026", "Recent Files"}, {"Open &Recent...", "Open Recent"}, {"Save && Close", "Save & Close"},
        {"snake__case", "snake_case"},           {"Trailing_", "Trailing_"},         {"  Spaced \u2026 ", "Spaced"},
        {"Wait.", "Wait."},
    };
    for (const auto& [title, plain] : cases) EXPECT_EQ(MenuPrivacy::plainTitle(title), plain) << title;
    EXPECT_EQ(MenuPrivacy::normalizedTitle("Open &Recent\u2026"), "open recent");
}

TEST(MenuPrivacy, ReadsTheCommandsPathFromItsDetail) {
    const auto menu = [](const std::string& title, const std::string& detail, const std::string& shortcut) {
        return Command("menu.X." + detail + "." + title, title, Command::Kind::menuItem, "", detail, shortcut,
                       Command::Target::menuItem(MenuItemRef{}), std::nullopt);
    };
    const std::string sep(MenuReader::displaySeparator);
    EXPECT_TRUE(MenuPrivacy::isData(menu("Budget", "File" + sep + "Open Recent", "")));
    EXPECT_FALSE(MenuPrivacy::isData(menu("Open Recent", "File", "")));
    // "Window" is the item's own menu only when it is the last title.
    EXPECT_TRUE(MenuPrivacy::isData(menu("Zoom", "View" + sep + "Window", "")));
    EXPECT_FALSE(MenuPrivacy::isData(menu("Zoom", "Window" + sep + "View", "")));

    const Command app("app.notes", "notes.app", Command::Kind::app, "", "", "",
                      Command::Target::app(Url::fileURL("/usr/share/applications/notes.desktop")), std::nullopt);
    EXPECT_FALSE(MenuPrivacy::isData(app));
}
