// Reading settings windows held in memory: how a window splits into sidebar and pane, which
// elements become rows and sections, the loading rules, and what a row handle does to its app.
#include "KivoCore/Accessibility/AX.h"
#include "KivoCore/Accessibility/SettingsReader.h"
#include "KivoCore/Accessibility/SettingsRowActions.h"
#include "Platform/Memory/MemoryAccessibility.h"
#include "Platform/Memory/MemorySettingsApp.h"
#include "Platform/Memory/MemoryWorkspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;

namespace {

using Node = MemorySettingsApp::Node;
// The pid that window() registers its app under and that every reader call asks for.
constexpr std::int32_t pid = 77;

// Builds element trees in one in-memory backend shared by every helper and test body.
class SettingsReaderTest : public ::testing::Test {
protected:
    Node el(const std::string& role, MemorySettingsApp::Attributes attributes = {}, std::vector<Node> children = {}) {
        return MemorySettingsApp::element(ax, role, std::move(attributes), std::move(children));
    }
    // Static text takes its label from AXValue.
    Node text(const std::string& value) { return el("AXStaticText", {{"AXValue", AXValue(value)}}); }
    // Other roles take their label from AXDescription.
    Node described(const std::string& role, const std::string& description) {
        return el(role, {{"AXDescription", AXValue(description)}});
    }
    Node row(std::vector<Node> children) { return el("AXRow", {}, std::move(children)); }

    // An app whose focused window holds `children`.
    Node window(const std::string& title, std::vector<Node> children) {
        // The window becomes the app's focused window, the first one the readers look for, and the
        // app is registered under pid.
        auto window = el("AXWindow", {{"AXTitle", AXValue(title)}}, std::move(children));
        auto app = ax.makeNode("app");
        app->set("AXFocusedWindow", AXValue(AXElement(window)));
        ax.addApplication(pid, app);
        return window;
    }
    Node split(std::vector<Node> children) { return el("AXSplitGroup", {}, std::move(children)); }

    static std::vector<std::string> titles(const std::vector<Command>& commands) {
        std::vector<std::string> result;
        for (const auto& command : commands) result.push_back(command.title());
        return result;
    }
    // Assumes the command targets a settings row.
    static const SettingsRowRef& ref(const Command& command) {
        return command.target().getIf<Command::Target::SettingsRow>()->row;
    }

    MemoryAccessibility ax;
};

// The split group's children before its last splitter form the sidebar, whose row labels become
// sections; with no splitter only the last child is the pane; an empty group still gives a pane
// and a sidebar, both empty.
TEST_F(SettingsReaderTest, SplitsTheWindowAtTheLastSplitter) {
    struct Case {
        const char* name;
        std::vector<Node> groupChildren;
        std::vector<std::string> sections, rows;
    };
    std::vector<Case> cases = {
        {"splitter", {row({text("General")}), el("AXSplitter"), text("Volume")}, {"General"}, {"Volume"}},
        {"no splitter: the last child is the pane", {row({text("General")}), text("Volume")}, {}, {"Volume"}},
        {"two splitters: the last counts",
         {row({text("A")}), el("AXSplitter"), row({text("B")}), el("AXSplitter"), text("C")}, {"A", "B"}, {"C"}},
        {"empty group", {}, {}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nested inside two groups: the split group search reaches depth 3.
        window("Sound", {el("AXGroup", {}, {el("AXGroup", {}, {split(c.groupChildren)})})});
        const auto pane = SettingsReader::openPane(ax, pid);
        const auto sidebar = SettingsReader::sidebar(ax, pid);
        // Both are present in every case, even for the empty group.
        ASSERT_TRUE(pane && sidebar);
        EXPECT_EQ(titles(pane->rows), c.rows);
        EXPECT_EQ(titles(sidebar->sections), c.sections);
    }
}

// Three groups put the split group one level beyond the search, so neither pane nor sidebar is
// found.
TEST_F(SettingsReaderTest, GivesNothingWithoutASplitGroupWithinThreeLevels) {
    window("Sound", {el("AXGroup", {}, {el("AXGroup", {}, {el("AXGroup", {}, {split({text("Volume")})})})})});
    EXPECT_FALSE(SettingsReader::openPane(ax, pid));
    EXPECT_FALSE(SettingsReader::sidebar(ax, pid));
    EXPECT_FALSE(SettingsReader::openPane(ax, 999));  // no such app
}

// A title of only spaces counts as none and gives no pane; a titled window whose pane holds
// nothing labelled still gives one, with no rows.
TEST_F(SettingsReaderTest, NeedsAPaneTitleButNotRows) {
    window("   ", {split({text("Volume")})});
    EXPECT_FALSE(SettingsReader::openPane(ax, pid));
    window("Sound", {split({el("AXGroup")})});
    const auto pane = SettingsReader::openPane(ax, pid);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->title, "Sound");
    EXPECT_TRUE(pane->rows.empty());
}

// Labels are read in tree order through the scroll area and into rows; headings are not rows but
// prefix the hint of every label after them until the next heading, so Alert sound, before any
// heading, has a hint equal to its title.
TEST_F(SettingsReaderTest, MakesPaneRowsWithHeadingsAsHints) {
    auto volumeRow = row({el("AXCell", {}, {text("Output volume"), described("AXSlider", "Volume level")})});
    auto area = el("AXScrollArea", {}, {
        text("Alert sound"),
        described("AXHeading", "Output"),
        volumeRow,
        described("AXHeading", "Input"),
        described("AXButton", "  Microphone  "),
    });
    window("Sound", {split({area})});
    const auto pane = SettingsReader::openPane(ax, pid);
    ASSERT_TRUE(pane);
    ASSERT_EQ(titles(pane->rows),
              (std::vector<std::string>{"Alert sound", "Output volume", "Volume level", "Microphone"}));
    // Ids number the rows from zero in reading order.
    const std::vector<std::string> ids{"row.0", "row.1", "row.2", "row.3"};
    const std::vector<std::string> hints{"Alert sound", "Output > Output volume", "Output > Volume level",
                                         "Input > Microphone"};
    for (std::size_t at = 0; at < pane->rows.size(); ++at) {
        const Command& command = pane->rows[at];
        EXPECT_EQ(command.id(), ids[at]);
        EXPECT_EQ(command.hint(), hints[at]);
        EXPECT_EQ(command.kind(), Command::Kind::settingRow);
        // The detail of each row is the pane title.
        EXPECT_EQ(command.detail(), "Sound");
        EXPECT_EQ(command.shortcut(), "");
        EXPECT_FALSE(command.fileDetail());
    }
    // Both labels of the row point at the row; the loose label at its parent, the scroll area.
    EXPECT_TRUE(ref(pane->rows[1]).isInRow);
    EXPECT_EQ(ref(pane->rows[1]).container, AXElement(volumeRow));
    EXPECT_EQ(ref(pane->rows[2]).container, AXElement(volumeRow));
    EXPECT_FALSE(ref(pane->rows[0]).isInRow);
    // The loose label has no row, so its container and its scroll area are both the scroll area it
    // sits in.
    EXPECT_EQ(ref(pane->rows[0]).container, AXElement(area));
    EXPECT_EQ(ref(pane->rows[0]).scrollArea, AXElement(area));
}

// label() takes a role, an optional value and an optional description and returns the trimmed
// label, or none.
TEST_F(SettingsReaderTest, LabelsComeFromValueOrDescriptionUpToEightyCharacters) {
    const std::string eighty(80, 'x');
    const std::string eightyAccented = [] {
        std::string s;
        for (int at = 0; at < 80; ++at) s += "e\u0301";  // 80 characters, 160 scalars
        return s;
    }();
    struct Case {
        const char* name;
        std::string role;
        std::optional<std::string> value, description, expected;
    };
    // Static text uses only its value and other roles only their description; surrounding
    // whitespace is trimmed and a blank label is none; the limit of 80 counts characters, so 80
    // letters with combining accents pass though they hold 160 scalars, while 81 plain letters
    // fail.
    const std::vector<Case> cases = {
        {"static text uses its value", "AXStaticText", "Value", "Description", "Value"},
        {"static text without value", "AXStaticText", std::nullopt, "Description", std::nullopt},
        {"others use the description", "AXButton", "Value", "Description", "Description"},
        {"trimmed", "AXButton", std::nullopt, "\n Wi-Fi \t", "Wi-Fi"},
        {"blank", "AXButton", std::nullopt, "  \n", std::nullopt},
        {"80 characters", "AXButton", std::nullopt, eighty, eighty},
        {"81 characters", "AXButton", std::nullopt, eighty + "y", std::nullopt},
        {"80 combined characters", "AXButton", std::nullopt, eightyAccented, eightyAccented},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsReader::label(c.role, c.value, c.description), c.expected);
    }
}

// Only labels inside rows become sections, so the heading and the loose label are skipped, while
// both labels of the General cell, its text and its image description "gear", count. Ids number
// them from zero, the hint is the title alone and the detail is empty.
TEST_F(SettingsReaderTest, SidebarSectionsAreTheLabelsInsideRows) {
    auto general = row({el("AXCell", {}, {text("General"), described("AXImage", "gear")})});
    window("Preferences", {split({el("AXScrollArea", {}, {
                                      described("AXHeading", "Settings"),
                                      text("Loose label"),
                                      el("AXOutline", {}, {general, row({text("Accounts")})}),
                                  }),
                                  el("AXSplitter"), el("AXGroup")})});
    const auto sidebar = SettingsReader::sidebar(ax, pid);
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->title, "Preferences");
    EXPECT_EQ(titles(sidebar->sections), (std::vector<std::string>{"General", "gear", "Accounts"}));
    for (std::size_t at = 0; at < sidebar->sections.size(); ++at) {
        EXPECT_EQ(sidebar->sections[at].id(), "section." + std::to_string(at));
        EXPECT_EQ(sidebar->sections[at].hint(), sidebar->sections[at].title());
        EXPECT_EQ(sidebar->sections[at].detail(), "");
    }
    // "gear" points at its row, not at the image.
    EXPECT_EQ(ref(sidebar->sections[1]).container, AXElement(general));
}

// The token stays the same while panes change within one window and changes when another window
// opens; sidebar() carries the same token, and the readers set the backend's messaging timeout to
// SettingsReader's constant.
TEST_F(SettingsReaderTest, WindowTokenTellsWindowsApart) {
    MemorySettingsApp app(ax, pid);
    // With no window open both calls give nothing.
    EXPECT_FALSE(SettingsReader::windowToken(ax, pid));
    EXPECT_FALSE(SettingsReader::windowTitle(ax, pid));
    app.openWindow({"General", "Accounts"});
    const auto first = SettingsReader::windowToken(ax, pid);
    ASSERT_TRUE(first);
    EXPECT_EQ(SettingsReader::windowTitle(ax, pid), "General");
    EXPECT_EQ(SettingsReader::sidebar(ax, pid)->windowToken, *first);
    app.showPane({"Accounts", {{"Add account"}}});
    EXPECT_EQ(SettingsReader::windowToken(ax, pid), first);
    app.openWindow({"General"});
    EXPECT_NE(SettingsReader::windowToken(ax, pid), first);
    EXPECT_EQ(ax.messagingTimeout(), SettingsReader::messagingTimeout);
}

// With no focused window the title comes from the main window if set, otherwise from the first in
// AXWindows; with neither there is no window.
TEST_F(SettingsReaderTest, FallsBackFromFocusedToMainToFirstWindow) {
    auto first = el("AXWindow", {{"AXTitle", AXValue(std::string("First"))}});
    auto main = el("AXWindow", {{"AXTitle", AXValue(std::string("Main"))}});
    auto app = ax.makeNode("app");
    app->set("AXWindows", AXValue(std::vector<AXElement>{AXElement(first), AXElement(main)}));
    ax.addApplication(pid, app);
    EXPECT_EQ(SettingsReader::windowTitle(ax, pid), "First");
    app->set("AXMainWindow", AXValue(AXElement(main)));
    EXPECT_EQ(SettingsReader::windowTitle(ax, pid), "Main");
    app->set("AXWindows", AXValue(std::vector<AXElement>{}));
    app->unset("AXMainWindow");
    EXPECT_FALSE(SettingsReader::windowTitle(ax, pid));
}

// A pane counts as loaded only when its rows are non-empty and equal to the previous poll's; then
// either a changed title or an elapsed time of at least 1.2 s is enough, so 1.19 s with the same
// title still waits.
TEST(SettingsReaderRules, IsLoaded) {
    using Titles = std::vector<std::string>;
    struct Case {
        const char* name;
        Titles rows;
        std::optional<Titles> previous;
        bool titleChanged;
        double elapsed;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"same rows, title changed", {"a", "b"}, Titles{"a", "b"}, true, 0.15, true},
        {"same rows, same title, early", {"a", "b"}, Titles{"a", "b"}, false, 1.19, false},
        {"same rows, same title, at 1.2 s", {"a", "b"}, Titles{"a", "b"}, false, 1.2, true},
        {"first poll", {"a"}, std::nullopt, true, 3, false},
        {"empty rows", {}, Titles{}, true, 3, false},
        {"rows changed", {"a", "b"}, Titles{"a"}, true, 3, false},
        {"same length, other titles", {"a", "c"}, Titles{"a", "b"}, true, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsReader::isLoaded(c.rows, c.previous, c.titleChanged, Seconds(c.elapsed)), c.loaded);
    }
}

// With the first argument true any title passes once there are sections, and with no sections it
// fails; with it false the title must be one of the section titles.
TEST(SettingsReaderRules, IsSettingsWindow) {
    EXPECT_FALSE(SettingsReader::isSettingsWindow(true, "General", {}));
    EXPECT_TRUE(SettingsReader::isSettingsWindow(true, "Other", {"General"}));
    EXPECT_TRUE(SettingsReader::isSettingsWindow(false, "General", {"Accounts", "General"}));
    EXPECT_FALSE(SettingsReader::isSettingsWindow(false, "Document.txt", {"Accounts", "General"}));
}

// Only y changes: it becomes display height minus y minus height, so 900 − 0 − 20 = 880 and 1080 −
// 300 − 40 = 740.
TEST(SettingsReaderRules, AppKitFrameFlipsAboutTheMainDisplay) {
    EXPECT_EQ(SettingsReader::appKitFrame(AXRect{{0, 0}, {100, 20}}, 900), (AXRect{{0, 880}, {100, 20}}));
    EXPECT_EQ(SettingsReader::appKitFrame(AXRect{{50, 300}, {10, 40}}, 1080), (AXRect{{50, 740}, {10, 40}}));
}

// With two matching apps the first listed, pid 11, is returned; no running apps gives none, and
// the call with the default bundle id matches none of these apps.
TEST(SettingsReaderRules, FindsTheRunningSettingsProgram) {
    MemoryWorkspace workspace;
    EXPECT_FALSE(SettingsReader::systemSettingsPID(workspace, "gnome-control-center"));
    workspace.setRunningApplications({{"editor", "Editor", 10, std::nullopt, true},
                                      {"gnome-control-center", "Settings", 11, std::nullopt, false},
                                      {"gnome-control-center", "Settings", 12, std::nullopt, false}});
    EXPECT_EQ(SettingsReader::systemSettingsPID(workspace, "gnome-control-center"), 11);
    EXPECT_FALSE(SettingsReader::systemSettingsPID(workspace));
}

// Row handles over a pane of 30 rows of 30 points whose visible area shows the first 20.
class SettingsRowRefTest : public SettingsReaderTest {
protected:
    // Opens one pane window of 30 rows and keeps the rows read once, so tests act on those handles
    // even after the pane scrolls.
    void SetUp() override {
        MemorySettingsApp::Pane pane{"Keyboard", {}};
        for (int at = 0; at < 30; ++at) pane.rows.push_back({"Row " + std::to_string(at)});
        app.openPaneWindow(pane);
        rows = SettingsReader::openPane(ax, pid)->rows;
    }
    // Constructed after the base class, so the base's ax already exists when app is bound to it.
    MemorySettingsApp app{ax, pid};
    std::vector<Command> rows;
};

// The frame spans the container's width, from x 300 across 600, not just the label's.
TEST_F(SettingsRowRefTest, FramesTheRowAcrossItsContainerWithAMargin) {
    const auto frame = SettingsRowActions::visibleRowFrame(ref(rows[2]));
    ASSERT_TRUE(frame);
    // The text is 20 high at y 165 inside a 30-high row at y 160: grown by 10 each way, then
    // cut to the row.
    EXPECT_EQ(*frame, (AXRect{{300, 160}, {600, 30}}));
    EXPECT_FALSE(SettingsRowActions::visibleRowFrame(ref(rows[25])));  // below the visible area
}

// The scroll bar is found among the scroll area's children by role, and its node counts value
// writes.
TEST_F(SettingsRowRefTest, ScrollsOnlyWhenNeededAndCentresTheRow) {
    AXElement bar;
    const auto children = AX::attribute<std::vector<AXElement>>(*ref(rows[0]).scrollArea, "AXChildren");
    ASSERT_TRUE(children);
    for (const auto& child : *children)
        if (AX::attribute<std::string>(child, "AXRole") == "AXScrollBar") bar = child;
    ASSERT_TRUE(bar);
    const auto writes = [&] { return dynamic_cast<MemoryAXNode&>(*bar.node()).writes(); };
    // Row 3 is already visible, so scrolling succeeds without writing to the bar.
    EXPECT_TRUE(SettingsRowActions::scrollToVisible(ref(rows[3])));
    EXPECT_EQ(writes(), 0);

    ASSERT_TRUE(SettingsRowActions::scrollToVisible(ref(rows[25])));
    // Row 25's middle sits 765 below the content top; centring it needs 465 of 300 scrollable.
    EXPECT_EQ(AX::attribute<double>(bar, "AXValue"), 1.0);
    // Reread after scrolling, since row 25 has a visible frame only once it is scrolled into view.
    const auto reread = SettingsReader::openPane(ax, pid)->rows;
    EXPECT_TRUE(SettingsRowActions::visibleRowFrame(ref(reread[25])));

    ASSERT_TRUE(SettingsRowActions::scrollToVisible(ref(reread[2])));
    // Row 2's middle at 75 below the content top, minus half the 600 visible: clamped to 0.
    EXPECT_EQ(AX::attribute<double>(bar, "AXValue"), 0.0);
}

// The area's only scroll bar is horizontal, so the label at y 900, outside the 500-high area, can
// neither be scrolled to nor framed.
TEST_F(SettingsReaderTest, ScrollingNeedsAVerticalBar) {
    auto label = el("AXStaticText", {{"AXValue", AXValue(std::string("Far"))},
                                     {"AXPosition", AXValue(AXPoint{0, 900})},
                                     {"AXSize", AXValue(AXSize{100, 20})}});
    auto content = el("AXGroup", {{"AXPosition", AXValue(AXPoint{0, 0})}, {"AXSize", AXValue(AXSize{100, 1000})}},
                      {label});
    auto horizontal = el("AXScrollBar", {{"AXOrientation", AXValue(std::string("AXHorizontalOrientation"))}});
    auto area = el("AXScrollArea", {{"AXPosition", AXValue(AXPoint{0, 0})}, {"AXSize", AXValue(AXSize{100, 500})}},
                   {content, horizontal});
    window("Pane", {split({area})});
    const auto rows = SettingsReader::openPane(ax, pid)->rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(SettingsRowActions::scrollToVisible(ref(rows[0])));
    EXPECT_FALSE(SettingsRowActions::visibleRowFrame(ref(rows[0])));
}

// Section 0 starts selected; selecting Accounts is recorded by the app and retitles the window;
// once select is set to fail it returns false, and after the window closes no sidebar is found.
TEST_F(SettingsReaderTest, SelectsTheContainerAndReadsItsSelection) {
    MemorySettingsApp app(ax, pid);
    app.openWindow({"General", "Accounts"});
    const auto sections = SettingsReader::sidebar(ax, pid)->sections;
    EXPECT_TRUE(SettingsRowActions::isSelected(ref(sections[0])));
    EXPECT_FALSE(SettingsRowActions::isSelected(ref(sections[1])));
    EXPECT_TRUE(SettingsRowActions::select(ref(sections[1])));
    EXPECT_EQ(app.selections(), std::vector<std::string>{"Accounts"});
    EXPECT_EQ(SettingsReader::windowTitle(ax, pid), "Accounts");
    app.setSelectFails(true);
    EXPECT_FALSE(SettingsRowActions::select(ref(sections[0])));
    app.closeWindow();
    EXPECT_FALSE(SettingsReader::sidebar(ax, pid));
}

} // namespace
