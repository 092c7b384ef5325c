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
        {"menu titles match exactly", "Today", {"history"}, "", false},
        {"ordinary item", "Copy", {"Edit"}, "", false},
        {"empty path", "Copy", {}, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuPrivacy::isData(c.title, c.path, c.shortcut), c.isData) << c.name;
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
