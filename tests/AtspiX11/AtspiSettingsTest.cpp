// Reads and drives a real Qt Widgets settings window through the accessibility bus, on a private
// session bus, as the settings guide does: the sidebar's sections, the window title, the pane's
// rows with their group headings, selecting a section and scrolling a row into view.
#include "KivoCore/Accessibility/SettingsReader.h"
#include "KivoCore/Accessibility/SettingsRowActions.h"
#include "Platform/Linux/Atspi/AtspiAccessibility.h"
#include "tests/AtspiX11/QtProgramTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace kivo;
using kivo::testing::pollUntil;

namespace {

constexpr auto changeLimit = std::chrono::seconds(10);
// Where the fixture puts its window, so screen and window coordinates differ.
const AXRect fixtureWindow{{120, 90}, {600, 400}};

std::vector<std::string> titles(const std::vector<Command>& commands) {
    std::vector<std::string> result;
    for (const auto& command : commands) result.push_back(command.title());
    return result;
}

std::vector<std::pair<std::string, std::string>> titlesAndHints(const std::vector<Command>& commands) {
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& command : commands) result.emplace_back(command.title(), command.hint());
    return result;
}

const SettingsRowRef* rowNamed(const std::vector<Command>& commands, const std::string& title) {
    const auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.title() == title; });
    if (found == commands.end()) return nullptr;
    return &found->target().getIf<Command::Target::SettingsRow>()->row;
}

bool inside(const AXRect& outer, const AXRect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

class AtspiSettingsTest : public kivo::testing::QtProgramTest {
protected:
    void SetUp() override {
        QtProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        launch({SETTINGS_FIXTURE});
    }

    // The fixture registers its window a moment after it starts.
    SettingsSidebar sidebarWhenListed() {
        std::optional<SettingsSidebar> sidebar;
        pollUntil(startLimit, [&] {
            sidebar = SettingsReader::sidebar(*ax, fixture);
            return sidebar && sidebar->sections.size() == 3;
        });
        return sidebar.value_or(SettingsSidebar{});
    }

    // The pane once it shows `row`.
    SettingsPane paneShowing(const std::string& row) {
        std::optional<SettingsPane> pane;
        pollUntil(changeLimit, [&] {
            pane = SettingsReader::openPane(*ax, fixture);
            return pane && rowNamed(pane->rows, row);
        });
        return pane.value_or(SettingsPane{});
    }

};

} // namespace

TEST_F(AtspiSettingsTest, ReadsTheSidebarTitleAndPaneOfAQtSettingsWindow) {
    const SettingsSidebar sidebar = sidebarWhenListed();
    EXPECT_EQ(titles(sidebar.sections), (std::vector<std::string>{"General", "Appearance", "Sound"}));
    EXPECT_EQ(sidebar.title, "General");
    EXPECT_EQ(SettingsReader::windowToken(*ax, fixture), sidebar.windowToken);
    ASSERT_EQ(sidebar.sections.size(), 3u);
    EXPECT_TRUE(SettingsRowActions::isSelected(*rowNamed(sidebar.sections, "General")));
    EXPECT_FALSE(SettingsRowActions::isSelected(*rowNamed(sidebar.sections, "Sound")));

    const SettingsPane pane = paneShowing("Check automatically");
    EXPECT_EQ(pane.title, "General");
    EXPECT_EQ(titlesAndHints(pane.rows), (std::vector<std::pair<std::string, std::string>>{
                                             {"Open at login", "Startup > Open at login"},
                                             {"Show in menu bar", "Startup > Show in menu bar"},
                                             {"Check automatically", "Updates > Check automatically"}}));
    ASSERT_FALSE(pane.rows.empty());
    EXPECT_EQ(pane.rows.back().id(), "row.2");

    // Frames are on the screen: inside the window, in the pane right of the sidebar's frame.
    const auto sectionFrame = SettingsRowActions::visibleRowFrame(*rowNamed(sidebar.sections, "General"));
    const auto rowFrame = SettingsRowActions::visibleRowFrame(*rowNamed(pane.rows, "Show in menu bar"));
    ASSERT_TRUE(sectionFrame && rowFrame);
    EXPECT_TRUE(inside(fixtureWindow, *sectionFrame)) << sectionFrame->origin.x << "," << sectionFrame->origin.y;
    EXPECT_TRUE(inside(fixtureWindow, *rowFrame)) << rowFrame->origin.x << "," << rowFrame->origin.y;
    EXPECT_GE(rowFrame->origin.x, sectionFrame->origin.x + sectionFrame->size.width);
}

TEST_F(AtspiSettingsTest, SelectsASectionAndScrollsARowIntoView) {
    const SettingsSidebar sidebar = sidebarWhenListed();
    const SettingsRowRef* sound = rowNamed(sidebar.sections, "Sound");
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(SettingsRowActions::select(*sound));
    EXPECT_TRUE(pollUntil(changeLimit, [&] { return SettingsReader::windowTitle(*ax, fixture) == "Sound"; }));
    EXPECT_TRUE(SettingsRowActions::isSelected(*sound));

    const SettingsPane pane = paneShowing("Output device");
    ASSERT_EQ(pane.rows.size(), 31u);
    EXPECT_EQ(pane.rows.front().hint(), "Alerts > Alert sound 1");
    EXPECT_EQ(pane.rows.back().hint(), "Output > Output device");

    const SettingsRowRef& last = *rowNamed(pane.rows, "Output device");
    EXPECT_FALSE(SettingsRowActions::visibleRowFrame(last)) << "starts below the visible part of the pane";
    ASSERT_TRUE(SettingsRowActions::scrollToVisible(last));
    std::optional<AXRect> shown;
    EXPECT_TRUE(pollUntil(changeLimit, [&] { return (shown = SettingsRowActions::visibleRowFrame(last)).has_value(); }));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(inside(fixtureWindow, *shown));
    // The first rows went out of view in exchange.
    EXPECT_FALSE(SettingsRowActions::visibleRowFrame(*rowNamed(pane.rows, "Alert sound 1")));
}

