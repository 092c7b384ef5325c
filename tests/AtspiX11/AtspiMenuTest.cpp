// Reads and presses the menus of a real Qt Widgets program through the accessibility bus, on a
// private session bus, as the launcher does for the app in front.
#include "KivoCore/Accessibility/MenuReader.h"
#include "Platform/Linux/Atspi/AtspiAccessibility.h"
#include "tests/AtspiX11/QtProgramTest.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

using namespace kivo;
using kivo::testing::pollUntil;

namespace {

const Command* find(const std::vector<Command>& commands, const std::string& title) {
    const auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.title() == title; });
    return found == commands.end() ? nullptr : &*found;
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class AtspiMenuTest : public kivo::testing::QtProgramTest {
protected:
    void SetUp() override {
        QtProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        record = folder.path() / "pressed.txt";
        launch({MENU_FIXTURE, record.string()});
        if (HasFatalFailure()) return;
        EXPECT_TRUE(ax->isProcessTrusted());
    }

    // The fixture registers its window a moment after it starts.
    std::vector<Command> readWhenListed() {
        std::vector<Command> commands;
        pollUntil(startLimit, [&] {
            commands = MenuReader::commands(*ax, fixture, "fixture");
            return find(commands, "Copy") != nullptr;
        });
        return commands;
    }

    kivo::test::TempFolder folder;
    std::filesystem::path record;
};

} // namespace

TEST_F(AtspiMenuTest, ReadsTheMenuBarOfAQtProgram) {
    const auto commands = readWhenListed();
    std::map<std::string, std::pair<std::string, std::string>> byTitle;  // detail, shortcut
    for (const auto& command : commands) byTitle[command.title()] = {command.detail(), command.shortcut()};

    const std::string sep(MenuReader::displaySeparator);
    EXPECT_EQ(byTitle["Copy"], (std::pair<std::string, std::string>{"Edit", "⌘C"}));
    EXPECT_EQ(byTitle["Open…"], (std::pair<std::string, std::string>{"File", "⌘O"}));
    EXPECT_EQ(byTitle["Save As…"], (std::pair<std::string, std::string>{"File", "⇧⌘S"}));
    EXPECT_EQ(byTitle["Quit"], (std::pair<std::string, std::string>{"File", ""}));
    EXPECT_EQ(byTitle["Upper Case"], (std::pair<std::string, std::string>{"Edit" + sep + "Transform", ""}));
    EXPECT_EQ(byTitle["Find Next"], (std::pair<std::string, std::string>{"Edit" + sep + "Transform", "⌃F"}));
    EXPECT_FALSE(byTitle.contains("Paste Special"));  // disabled
    EXPECT_FALSE(byTitle.contains("Transform"));      // opens a submenu
    ASSERT_NE(find(commands, "Copy"), nullptr);
    EXPECT_EQ(find(commands, "Copy")->id(), "menu.fixture.Edit.Copy");
    EXPECT_EQ(commands.size(), 6u);
}

TEST_F(AtspiMenuTest, PressesAnItemAndFailsOnceTheProgramQuit) {
    const auto commands = readWhenListed();
    const Command* open = find(commands, "Open…");
    ASSERT_NE(open, nullptr);
    const MenuItemRef item = open->target().getIf<Command::Target::MenuItem>()->item;
    EXPECT_TRUE(item.press());
    EXPECT_TRUE(pollUntil(std::chrono::seconds(10), [&] { return contents(record) == "Open…\n"; }))
        << "recorded: " << contents(record);

    const pid_t quit = std::exchange(fixture, 0);
    bus->end(quit);
    EXPECT_FALSE(item.press());
    EXPECT_TRUE(MenuReader::commands(*ax, quit, "fixture").empty());
}

TEST_F(AtspiMenuTest, AProcessWithoutAccessibleWindowsHasNoMenus) {
    EXPECT_TRUE(MenuReader::commands(*ax, static_cast<std::int32_t>(getpid()), "self").empty());
}
