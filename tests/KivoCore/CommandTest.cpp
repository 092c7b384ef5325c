/*
 * Tests Command and its nested Kind and Target types: the mapping from each Kind to its exact
 * display label and back, isFileResult, definition(), and equality and hashing across every field
 * and target payload. The helpers give every command the same id and title, so each case changes
 * one field at a time. Accessibility targets are built from fake elements and must compare and
 * hash by the element they point at, not by the rest of their reference.
 */
#include "KivoCore/Commands/Command.h"
#include "tests/KivoCore/FakeAXNode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using kivo::testing::element;
using Kind = Command::Kind;
using Target = Command::Target;

namespace {

// This dereferences the parsed optional, so it is only given well-formed literal URLs.
Url url(const char* text) { return *Url::parse(text); }

// The id, title and detail are fixed, so a command made here differs from another only in kind,
// target, hint, shortcut or file detail.
Command make(Kind kind, Target target, std::string hint = "", std::string shortcut = "",
             std::optional<Command::FileDetail> fileDetail = std::nullopt) {
    return Command("app./Applications/Notes.app", "Notes", kind, std::move(hint), "", std::move(shortcut),
                   std::move(target), std::move(fileDetail));
}

// Equal commands must also hash alike for std::hash<Command> to agree with operator==.
void expectEqualAndHashAlike(const Command& a, const Command& b) {
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Command>{}(a), std::hash<Command>{}(b));
}

} // namespace

TEST(CommandKind, FromRawAcceptsOnlyTheExactLabels) {
    struct Row {
        const char* text;
        std::optional<Kind> expected;
    };
    // The labels do not follow the enumerator names: "App Action" is capability, "Setting" is
    // settingRow and "Menu" is menuItem. Lower-case names, other casing, the empty string and a
    // trailing space are all rejected.
    const Row rows[] = {
        {"Application", Kind::app},        {"System Settings", Kind::setting}, {"Action", Kind::action},
        {"Menu", Kind::menuItem},          {"Web Search", Kind::webSearch},    {"App Action", Kind::capability},
        {"Setting", Kind::settingRow},     {"File", Kind::file},               {"Folder", Kind::folder},
        {"Clipboard", Kind::clipboard},    {"app", std::nullopt},              {"application", std::nullopt},
        {"APPLICATION", std::nullopt},     {"capability", std::nullopt},       {"", std::nullopt},
        {"Application ", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fromRaw<Kind>(row.text), row.expected) << '"' << row.text << '"';
        // The round trip through rawValue is checked only for rows that name a kind.
        if (row.expected) {
            EXPECT_EQ(rawValue(*row.expected), row.text);
        }
    }
}

// A file kind counts even with a url target, while an app kind with a file target does not.
TEST(Command, IsFileResultGoesByKindNotTarget) {
    EXPECT_TRUE(make(Kind::file, Target::url(url("file:///tmp/a.txt"))).isFileResult());
    EXPECT_TRUE(make(Kind::folder, Target::file(url("file:///tmp/"))).isFileResult());
    EXPECT_FALSE(make(Kind::app, Target::file(url("file:///tmp/a.txt"))).isFileResult());
}

// Every target case except definition yields nullopt, even for an action kind.
TEST(Command, DefinitionOnlyFromADefinitionTarget) {
    EXPECT_EQ(make(Kind::action, Target::lockScreen()).definition(), std::nullopt);
    EXPECT_EQ(make(Kind::action, Target::url(url("https://example.com/"))).definition(), std::nullopt);
    EXPECT_EQ(make(Kind::action, Target::shell("true")).definition(), std::nullopt);

    auto awake = ActionDefinition::keepAwake(AwakeScope::mac);
    EXPECT_EQ(make(Kind::action, Target::definition(awake)).definition(), awake);
}

TEST(Command, EqualityCoversEveryField) {
    const Command base = make(Kind::app, Target::app(url("file:///Applications/Notes.app/")));
    expectEqualAndHashAlike(base, make(Kind::app, Target::app(url("file:///Applications/Notes.app/"))));

    struct Row {
        const char* name;
        Command other;
    };
    // Each row changes one field of base. A FileDetail of three empty strings still differs from
    // no detail, and the same URL under file instead of app differs by target case alone.
    const Row rows[] = {
        {"hint", make(Kind::app, base.target(), "Productivity")},
        {"shortcut", make(Kind::app, base.target(), "", "⌘N")},
        {"emptyFileDetail", make(Kind::app, base.target(), "", "", Command::FileDetail{"", "", ""})},
        {"kind", make(Kind::file, base.target())},
        {"targetCase", make(Kind::app, Target::file(url("file:///Applications/Notes.app/")))},
        {"title", Command(base.id(), "Notes 2", Kind::app, "", "", "", base.target(), std::nullopt)},
        {"detail", Command(base.id(), base.title(), Kind::app, "", "Apps", "", base.target(), std::nullopt)},
    };
    for (const auto& row : rows) EXPECT_NE(base, row.other) << row.name;
}

TEST(Command, FileDetailComparesItsThreeStrings) {
    // A lockScreen target keeps the target fixed, so only the file detail varies.
    auto withDetail = [](Command::FileDetail detail) { return make(Kind::file, Target::lockScreen(), "", "", detail); };
    expectEqualAndHashAlike(withDetail({"Documents", "2 KB", "Today"}), withDetail({"Documents", "2 KB", "Today"}));
    EXPECT_NE(withDetail({"Documents", "2 KB", "Today"}), withDetail({"Documents", "2 KB", "Yesterday"}));
}

TEST(CommandTarget, PayloadsCompareByValue) {
    Uuid entry = Uuid::random();
    EXPECT_EQ(Target::clipboard(entry, "com.example.editor"), Target::clipboard(entry, "com.example.editor"));
    EXPECT_NE(Target::clipboard(entry, "com.example.editor"), Target::clipboard(Uuid::random(), "com.example.editor"));
    EXPECT_NE(Target::clipboard(entry, "com.example.editor"), Target::clipboard(entry, "com.example.other"));
    EXPECT_NE(Target::stopKeepingAwake(), Target::lockScreen());
    EXPECT_NE(Target::shell("true"), Target::shell("false"));
    // The same URL under the app and url cases is unequal, so the case takes part in the
    // comparison.
    EXPECT_NE(Target::app(url("file:///A.app/")), Target::url(url("file:///A.app/")));
}

TEST(CommandTarget, AccessibilityTargetsGoByTheElement) {
    auto save = Target::menuItem(MenuItemRef{element("File/Save")});
    // Each call builds its own element, yet the two targets compare and hash equal.
    auto saveAgain = Target::menuItem(MenuItemRef{element("File/Save")});
    EXPECT_EQ(save, saveAgain);
    EXPECT_EQ(std::hash<Target>{}(save), std::hash<Target>{}(saveAgain));
    EXPECT_NE(save, Target::menuItem(MenuItemRef{element("File/Open")}));

    auto row = Target::settingsRow(SettingsRowRef{element("row"), element("list"), true, std::nullopt});
    // Only the row element decides equality: the container, the flag and the optional scroll
    // element all differ here, yet both targets compare and hash equal.
    auto rowReadAgain = Target::settingsRow(SettingsRowRef{element("row"), element("pane"), false, element("scroll")});
    EXPECT_EQ(row, rowReadAgain);
    EXPECT_EQ(std::hash<Target>{}(row), std::hash<Target>{}(rowReadAgain));
    // The same element under another target case is unequal.
    EXPECT_NE(row, Target::menuItem(MenuItemRef{element("row")}));
}
