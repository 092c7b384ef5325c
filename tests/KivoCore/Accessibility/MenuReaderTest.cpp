// Reading menu bars of apps held in memory: which items become commands, their ids, paths and
// shortcut labels, and how unreadable or unanswering elements are passed over.
#include "KivoCore/Accessibility/AX.h"
#include "KivoCore/Accessibility/MenuReader.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/MemoryAccessibility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

using namespace kivo;

namespace {

// Matches the pid in every app() description; read() asks MenuReader for this pid only.
constexpr std::int32_t pid = 4242;

// The app menu comes first and is never read.
std::string app(const std::string& menus) {
    // The menus are spliced as raw JSON text after the app menu, so callers pass one or more menu
    // objects separated by commas.
    return R"({"pid": 4242, "name": "Editor", "menuBar": [{"title": "Editor", "menu": [{"title": "About Editor"}]}, )" +
           menus + "]}";
}

// Every id in these tests starts "menu.X." because the app name passed here is "X".
std::vector<Command> read(MemoryAccessibility& ax, const std::string& description) {
    ax.addApplication(description);
    return MenuReader::commands(ax, pid, "X");
}

std::vector<std::string> ids(const std::vector<Command>& commands) {
    std::vector<std::string> result;
    for (const auto& command : commands) result.push_back(command.id());
    return result;
}

// Reaches the in-memory node behind a command's menu item so a test can change its liveness; it
// expects a menu item target, and the reference dynamic_cast throws std::bad_cast if the node is
// of another type.
MemoryAXNode& nodeOf(const Command& command) {
    return dynamic_cast<MemoryAXNode&>(*command.target().getIf<Command::Target::MenuItem>()->item.element.node());
}

} // namespace

// Only leaves become commands: Export opens a submenu, so it yields none, and its child PDF yields
// the second command. The id is "menu." plus the app name, the menu titles joined with " › ", and
// the item title; the hint joins the whole path with " > ", and the detail is the path without the
// title.
TEST(MenuReader, BuildsOneCommandPerEnabledLeafItem) {
    MemoryAccessibility ax;
    const auto commands = read(ax, app(R"({"title": "File", "menu": [
        {"title": "Save As…", "key": "S", "modifiers": 1},
        {"title": "Export", "menu": [{"title": "PDF"}]}]})"));
    ASSERT_EQ(commands.size(), 2u);
    const Command& save = commands[0];
    EXPECT_EQ(save.id(), "menu.X.File.Save As…");
    EXPECT_EQ(save.title(), "Save As…");
    EXPECT_EQ(save.kind(), Command::Kind::menuItem);
    EXPECT_EQ(save.hint(), "File > Save As…");
    EXPECT_EQ(save.detail(), "File");
    EXPECT_EQ(save.shortcut(), "⇧⌘S");
    EXPECT_FALSE(save.fileDetail());
    EXPECT_EQ(commands[1].id(), "menu.X.File \u203A Export.PDF");
    EXPECT_EQ(commands[1].hint(), "File > Export > PDF");
    EXPECT_EQ(commands[1].detail(), "File \u203A Export");
    EXPECT_EQ(commands[1].shortcut(), "");
    // Reading sets the backend's messaging timeout to MenuReader's own constant.
    EXPECT_EQ(ax.messagingTimeout(), MenuReader::messagingTimeout);
}

TEST(MenuReader, WalkRules) {
    // Each case carries a name printed on failure, an app description and the ids expected in
    // order.
    struct Case {
        const char* name;
        std::string description;
        std::vector<std::string> ids;
    };
    // Rules traced by the cases: a bar with only the app menu, or no bar, gives nothing; top-level
    // menus with a missing or empty title are skipped; repeated titles in one menu get "#2", "#3",
    // while one title in two menus stays plain; only enabled false disables, so "no" counts as
    // enabled; missing, empty or non-text titles are skipped; disabled submenus aren't opened; any
    // "Services" submenu is skipped; paths hold at most three titles, so D's child is dropped; an
    // empty submenu yields nothing.
    const std::vector<Case> cases = {
        {"only the system menu", R"({"pid": 4242, "menuBar": [{"title": "Editor", "menu": [{"title": "Quit"}]}]})", {}},
        {"no menu bar", R"({"pid": 4242})", {}},
        {"top-level menu without a title",
         app(R"({"menu": [{"title": "Hidden"}]}, {"title": "", "menu": [{"title": "Also hidden"}]},
                {"title": "Edit", "menu": [{"title": "Undo"}]})"),
         {"menu.X.Edit.Undo"}},
        {"duplicate titles in one menu",
         app(R"({"title": "File", "menu": [{"title": "Close"}, {"title": "Close"}, {"title": "Close"}]})"),
         {"menu.X.File.Close", "menu.X.File.Close#2", "menu.X.File.Close#3"}},
        {"same title in two menus",
         app(R"({"title": "File", "menu": [{"title": "Close"}]}, {"title": "Window", "menu": [{"title": "Close"}]})"),
         {"menu.X.File.Close", "menu.X.Window.Close"}},
        {"disabled, absent and odd enabled values",
         app(R"({"title": "Edit", "menu": [{"title": "Cut", "enabled": false}, {"title": "Copy"},
                {"title": "Paste", "enabled": true}, {"title": "Delete", "enabled": "no"}]})"),
         {"menu.X.Edit.Copy", "menu.X.Edit.Paste", "menu.X.Edit.Delete"}},
        {"separators and titles that are not text",
         app(R"({"title": "Edit", "menu": [{}, {"title": ""}, {"title": 7}, {"title": "Undo"}]})"),
         {"menu.X.Edit.Undo"}},
        {"a disabled submenu is not opened",
         app(R"({"title": "File", "menu": [{"title": "Recent", "enabled": false, "menu": [{"title": "a"}]}]})"),
         {}},
        {"Services at any depth",
         app(R"({"title": "File", "menu": [{"title": "Services", "menu": [{"title": "Mail"}]},
                {"title": "Share", "menu": [{"title": "Services", "menu": [{"title": "Mail"}]}, {"title": "Link"}]}]})"),
         {"menu.X.File \u203A Share.Link"}},
        {"three titles at most",
         app(R"({"title": "A", "menu": [{"title": "B", "menu": [{"title": "C", "menu": [
                {"title": "leaf"}, {"title": "D", "menu": [{"title": "too deep"}]}]}]}]})"),
         {"menu.X.A \u203A B \u203A C.leaf"}},
        {"an item opening an empty submenu is no command",
         app(R"({"title": "File", "menu": [{"title": "Empty", "menu": []}, {"title": "Quit"}]})"),
         {"menu.X.File.Quit"}},
    };
    for (const auto& c : cases) {
        MemoryAccessibility ax;
        EXPECT_EQ(ids(read(ax, c.description)), c.ids) << c.name;
    }
}

TEST(MenuReader, ShortcutLabels) {
    struct Case {
        std::optional<std::string> character;
        std::optional<std::int64_t> modifiers;
        std::optional<std::string> label;
    };
    // The cases show the rules: no modifiers value means ⌘ alone; 1 adds ⇧, 2 adds ⌥, 8 drops ⌘,
    // and 12 and 7 together show that 4 adds ⌃; symbols come in the order ⌃⌥⇧⌘ before the
    // character; a missing or empty character gives no label at all.
    const std::vector<Case> cases = {
        {",", 0, "⌘,"},  {"S", 1, "⇧⌘S"},   {"Q", 2, "⌥⌘Q"}, {"F", 12, "⌃F"},
        {"K", std::nullopt, "⌘K"}, {"K", 8, "K"}, {"Z", 7, "⌃⌥⇧⌘Z"}, {std::nullopt, 0, std::nullopt},
        {"", 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuReader::shortcut(c.character, c.modifiers), c.label)
            << c.character.value_or("(none)") << " " << c.modifiers.value_or(-1);

    // Read from the items: a key of another kind than text gives no label.
    MemoryAccessibility ax;
    // Modifiers given as the text "1" rather than a number are treated as absent, so Bare shows
    // plain ⌘B, not ⇧⌘B.
    const auto commands = read(ax, app(R"({"title": "Edit", "menu": [{"title": "Find", "key": "F", "modifiers": 12},
        {"title": "Odd", "key": 5, "modifiers": 0}, {"title": "Bare", "key": "B", "modifiers": "1"}]})"));
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].shortcut(), "⌃F");
    EXPECT_EQ(commands[1].shortcut(), "");
    EXPECT_EQ(commands[2].shortcut(), "⌘B");
}

// Stuck is a hung leaf and is skipped; Recent hangs too, so its submenu and a.txt are never read;
// the dead Gone menu drops together with its item x; only Open and Copy remain, in menu order.
TEST(MenuReader, UnansweringElementsArePassedOverWithinTheTimeout) {
    MemoryAccessibility ax;
    const auto commands = read(ax, app(R"({"title": "File", "menu": [{"title": "Stuck", "hung": true},
        {"title": "Recent", "hung": true, "menu": [{"title": "a.txt"}]}, {"title": "Open"}]},
        {"title": "Gone", "dead": true, "menu": [{"title": "x"}]},
        {"title": "Edit", "menu": [{"title": "Copy"}]})"));
    EXPECT_EQ(ids(commands), (std::vector<std::string>{"menu.X.File.Open", "menu.X.Edit.Copy"}));
    // Every hung read happened with the messaging timeout in force.
    EXPECT_EQ(ax.unboundedHungReads(), 0);

    // An app that is not there reads as nothing.
    EXPECT_TRUE(MenuReader::commands(ax, 999, "X").empty());
}

namespace {

// Moves on by `step` each time it is read, as time passes while a slow app answers call by call.
class TickingClock final : public Clock {
public:
    // The step is converted to the clock's own duration type once, at construction.
    explicit TickingClock(Seconds step) : step_(Clock::duration(step)) {}
    // now() is const yet moves the mutable time forward on every call, so each read of the clock
    // costs one step.
    TimePoint now() const override { return now_ += step_; }
    WallTime wallNow() const override { return {}; }

private:
    Duration step_;
    mutable TimePoint now_{};
};

} // namespace

// A File menu of 40 items, "Item 0" to "Item 39", is read under three budgets while the clock
// moves 0.05 s per read, so the budget is spent by the reader's own clock reads.
TEST(MenuReader, ABoundedReadGivesWhatItReadByItsDeadline) {
    std::string items;
    for (int at = 0; at < 40; ++at) items += std::string(at ? ", " : "") + R"({"title": "Item )" + std::to_string(at) + "\"}";
    const std::string editor = app(R"({"title": "File", "menu": [)" + items + "]}");
    struct Case {
        const char* name;
        Seconds budget;
        MenuRead::Outcome outcome;
        // A range rather than an exact count, since how many items fit depends on how often the
        // reader looks at the clock per item.
        std::size_t fewest, most;
    };
    // 60 s is 1200 clock steps, ample for all 40 items; 2 s is 40 steps, expected to run out after
    // at least one item and before the last; a zero budget ends before any item.
    const Case cases[] = {
        {"timeToSpare", Seconds(60), MenuRead::Outcome::read, 40, 40},
        {"runsOutMidway", Seconds(2), MenuRead::Outcome::outOfTime, 1, 39},
        {"noTimeAtAll", Seconds(0), MenuRead::Outcome::outOfTime, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryAccessibility ax;
        ax.addApplication(editor);
        TickingClock clock(Seconds(0.05));
        const MenuRead found = MenuReader::read(ax, pid, "X", clock, c.budget);
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_GE(found.commands.size(), c.fewest);
        EXPECT_LE(found.commands.size(), c.most);
        // What was read is the start of the menu, in order.
        for (std::size_t at = 0; at < found.commands.size(); ++at)
            EXPECT_EQ(found.commands[at].title(), "Item " + std::to_string(at));
        // No call was allowed to wait past what was left of the budget.
        const auto timeout = ax.messagingTimeout();
        // Only checked when the read ran out after reading something; 0.1 s is two clock steps.
        if (timeout && !found.commands.empty() && c.outcome == MenuRead::Outcome::outOfTime) {
            EXPECT_LE(*timeout, Seconds(0.1));
        }
    }
}

// xterm has no menu bar, so both reads find no commands; only the outcome tells them apart,
// becoming noAnswer once the backend is set untrusted.
TEST(MenuReader, AnEmptyReadSaysWhetherTheBusAnswered) {
    MemoryAccessibility ax;
    ax.addApplication(R"({"pid": 20, "name": "xterm"})");
    const ManualClock clock;
    EXPECT_EQ(MenuReader::read(ax, 20, "xterm", clock, Seconds(5)).outcome, MenuRead::Outcome::read);
    ax.setTrusted(false);
    EXPECT_EQ(MenuReader::read(ax, 20, "xterm", clock, Seconds(5)).outcome, MenuRead::Outcome::noAnswer);
}

// The AX helpers return std::optional, so a missing attribute, a value of the wrong type, an empty
// element or a hung node all read as absent rather than failing.
TEST(AX, TypedAndBatchedReadsAnswerAbsentRatherThanFail) {
    MemoryAccessibility ax;
    auto item = ax.makeNode("item");
    item->set("AXTitle", std::string("Copy"));
    item->set("AXEnabled", true);
    item->set("AXPosition", AXPoint{10, 20});
    item->set("AXSize", AXSize{30, 40});
    const AXElement element(item);
    EXPECT_EQ(AX::attribute<std::string>(element, "AXTitle"), "Copy");
    EXPECT_FALSE(AX::attribute<bool>(element, "AXTitle"));  // another kind
    EXPECT_FALSE(AX::attribute<std::string>(element, "AXDescription"));
    EXPECT_FALSE(AX::attribute<std::string>(AXElement(), "AXTitle"));
    EXPECT_EQ(AX::frame(element), (AXRect{{10, 20}, {30, 40}}));

    // The batched read returns one optional per name in the same order: here the title and the
    // enabled flag, then two names this item doesn't hold.
    const std::vector<std::string> four = MenuReader::itemAttributes();
    const auto values = AX::attributes(element, four);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(AX::as<std::string>(values[0]), "Copy");
    EXPECT_EQ(AX::as<bool>(values[1]), true);
    EXPECT_FALSE(values[2]);
    EXPECT_FALSE(values[3]);

    item->setLiveness(MemoryAXNode::Liveness::hung);
    const auto hung = AX::attributes(element, four);
    // A hung node still gives one absent entry per name, so callers can index the result without
    // checking its size.
    EXPECT_EQ(hung, std::vector<std::optional<AXValue>>(4));
    EXPECT_FALSE(AX::frame(element));
    EXPECT_GT(ax.unboundedHungReads(), 0);  // no timeout was set here
}

TEST(MenuItemRef, PressReachesTheItemAndFailsOnAQuitOrRefusingApp) {
    MemoryAccessibility ax;
    // "pressFails" makes the in-memory item refuse the press, so Print's press returns false.
    const auto commands = read(ax, app(R"({"title": "File", "menu": [{"title": "Open…"}, {"title": "Print", "pressFails": true}]})"));
    ASSERT_EQ(commands.size(), 2u);
    const MenuItemRef open = commands[0].target().getIf<Command::Target::MenuItem>()->item;
    const MenuItemRef print = commands[1].target().getIf<Command::Target::MenuItem>()->item;
    EXPECT_TRUE(open.press());
    EXPECT_FALSE(print.press());
    // The backend records only presses that succeeded, each named by its menu path.
    EXPECT_EQ(ax.pressed(), std::vector<std::string>{"File > Open…"});

    // The app quits: the press fails at once instead of waiting.
    nodeOf(commands[0]).setLiveness(MemoryAXNode::Liveness::dead);
    // The press runs on another thread so the wait below can be limited to five seconds.
    auto pressed = std::async(std::launch::async, [open] { return open.press(); });
    ASSERT_EQ(pressed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(pressed.get());
    EXPECT_EQ(ax.pressed().size(), 1u);
}

// Each text breaks the expected shape in one way: not JSON, an array at the top, no pid, a menu
// bar that is not an array, a menu that is a number, a menu bar entry that is a number.
TEST(MemoryAccessibility, RejectsDescriptionsOfTheWrongShape) {
    for (const char* text : {"not json", "[]", R"({"name": "no pid"})", R"({"pid": 1, "menuBar": {}})",
                             R"({"pid": 1, "menuBar": [{"title": "File", "menu": 3}]})", R"({"pid": 1, "menuBar": [2]})"}) {
        MemoryAccessibility ax;
        EXPECT_THROW(ax.addApplication(std::string(text)), std::invalid_argument) << text;
    }
}

// requestPermission fails until the prompt is set to grant trust, and the count of two prompts
// shows that only the two requestPermission calls prompted.
TEST(MenuReader, PermissionGoesThroughTheBackend) {
    MemoryAccessibility ax;
    ax.setTrusted(false);
    EXPECT_FALSE(MenuReader::hasPermission(ax));
    EXPECT_FALSE(MenuReader::requestPermission(ax));
    ax.setPromptGrantsTrust(true);
    EXPECT_TRUE(MenuReader::requestPermission(ax));
    EXPECT_TRUE(MenuReader::hasPermission(ax));
    EXPECT_EQ(ax.prompts(), 2);
}
