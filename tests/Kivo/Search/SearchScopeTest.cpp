// Switching scopes, the opening scope, the Files shortcut and the search field's text.
#include "tests/Kivo/Search/SearchModelFixture.h"

#include "Kivo/Launcher/LauncherFeedback.h"

#include <QSignalSpy>

using namespace kivo;
using namespace kivo::searchtest;

namespace {

std::optional<std::string> lastUsedScope(const UserDefaults& defaults) {
    return defaults.string(std::string(KivoPreferences::lastUsedScopeKey));
}

const RunningApplication editor{"com.example.editor", "Editor", 42, std::nullopt, true};

} // namespace

// openInMac leaves the model in the commands scope, so each toggle steps through files, menus and
// back to commands. Every step stores the new scope's raw name and empties the query.
TEST_F(SearchModelTest, TabCyclesThroughTheScopesRemembersEachAndClearsTheQuery) {
    openInMac();
    for (const Scope expected : {Scope::files, Scope::menus, Scope::commands}) {
        // The query is set again before every toggle, so each empty-query check proves that this
        // toggle cleared it.
        model->setQuery("ma");
        model->scopes().toggle();
        EXPECT_EQ(model->scope(), expected);
        EXPECT_EQ(lastUsedScope(defaults), std::string(rawValue(expected)));
        EXPECT_EQ(model->query(), "");
    }
}

// Files to menus holds even with no front app to read menus from.
TEST_F(SearchModelTest, TabFromFilesGoesToMenusEvenWithoutAnApp) {
    openInMac();
    model->scopes().select(Scope::files);
    model->scopes().toggle();
    EXPECT_EQ(model->scope(), Scope::menus);
    // Menus without an app reports the unavailable state and shows no rows, and the switch still
    // happens.
    EXPECT_EQ(model->menus().menuState(), MenuState::unavailable());
    EXPECT_TRUE(model->results().rows().empty());
}

// Selecting the scope already shown changes nothing: the query stays and the defaults are not
// written.
TEST_F(SearchModelTest, ChoosingTheCurrentScopeKeepsTheQuery) {
    openInMac();
    model->setQuery("ma");
    // Removing the key first means the nullopt check below shows that a same-scope select writes
    // nothing.
    defaults.remove(std::string(KivoPreferences::lastUsedScopeKey));
    model->scopes().select(Scope::commands);
    EXPECT_EQ(model->query(), "ma");
    EXPECT_EQ(lastUsedScope(defaults), std::nullopt);

    // A real change clears the query and stores the new scope's raw name.
    model->scopes().select(Scope::menus);
    EXPECT_EQ(model->query(), "");
    EXPECT_EQ(lastUsedScope(defaults), "menus");
}

TEST_F(SearchModelTest, AScopeChangeForgetsTheLastAnswerButKeepsTheAnswersByQuery) {
    auto& ranker = withAssistant();
    openInMac();
    // The ranker will answer "qqq" with Notes at 0.9, and answerPending delivers that answer.
    ranker.answerWith(answer("qqq", {{app("Notes"), 0.9}}));
    model->setQuery("qqq");
    answerPending();
    // Going to menus and back ends in commands again, but the displayed answer is dropped on the
    // way.
    model->scopes().select(Scope::menus);
    model->scopes().select(Scope::commands);

    // A query with no stored answer leaves the assistant waiting with nothing shown.
    model->setQuery("qqqq");
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
    EXPECT_TRUE(shownIDs().empty());
    // The earlier query finds its answer in the per-query store and reports it as cached.
    model->setQuery("qqq");
    const auto* answered = model->results().ovix().getIf<OvixState::Answered>();
    ASSERT_NE(answered, nullptr);
    EXPECT_TRUE(answered->cached);
}

TEST_F(SearchModelTest, ASwitchDropsTheRequestOfThePreviousScope) {
    auto& ranker = withAssistant();
    openInMac();
    model->setQuery("qqq");
    // The toggle comes before the pending request is answered, and from commands it lands on
    // files.
    model->scopes().toggle();
    answerPending();
    // The ranker's asked list stays empty, so the commands-scope request never reached it.
    EXPECT_TRUE(ranker.asked().empty());
    EXPECT_EQ(model->scope(), Scope::files);
    // Files with no search folders set up shows this prompt instead of results.
    EXPECT_EQ(model->results().ovix().text(), "choose search folders");
}

// One row of the opening table: the opening preference, what is stored under the two scope keys
// before the model is built, whether the panel opens with a front app, and the scope expected.
struct OpeningCase {
    std::string name;
    KivoPreferences::OpeningScope opening;
    std::optional<std::string> lastUsed;
    // Older boolean stored under the mac-scope key, read by the lastUsed cases that store no scope
    // name.
    std::optional<bool> lastUsedMac;
    bool withApp;
    Scope expected;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }

class OpeningScopeCase : public SearchModelTest, public testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningScopeCase, OpensInTheChosenScopeWithoutRememberingIt) {
    const auto& c = GetParam();
    // Defaults are written before make() so the model sees them when it is built.
    if (c.lastUsed) defaults.set(std::string(KivoPreferences::lastUsedScopeKey), *c.lastUsed);
    if (c.lastUsedMac) defaults.set(std::string(KivoPreferences::lastUsedMacScopeKey), *c.lastUsedMac);
    preferences.setOpeningScope(c.opening);
    // Access is granted so that menus can be chosen when an app is given.
    accessibilityTrusted = true;
    make();
    model->panelDidOpen(c.withApp ? std::optional(editor) : std::nullopt);
    EXPECT_EQ(model->scope(), c.expected);
    // Opening must not rewrite the remembered scope: the stored value, or its absence, is
    // unchanged.
    EXPECT_EQ(lastUsedScope(defaults), c.lastUsed);
}

// accessibilityTrusted is not set here, unlike in the opening cases. An app then opens in
// commands, and choosing menus afterwards makes the launcher feedback a permission banner.
TEST_F(SearchModelTest, WithoutTheAccessibilityBusAnAppOpensInTheAppsScopeAndMenusAsksForAccess) {
    make();
    model->panelDidOpen(editor);
    EXPECT_EQ(model->scope(), Scope::commands);
    model->scopes().select(Scope::menus);
    EXPECT_EQ(LauncherFeedback::launcherFeedback(LauncherFeedback::inputs(*model, preferences, false)),
              FeedbackBanner::Kind::permission);
}

using Opening = KivoPreferences::OpeningScope;
// frontApp gives menus with an app and commands without one. mac gives commands. lastUsed follows
// the stored name but falls back to commands for menus without an app. With no name stored, the
// old flag decides: on gives commands, off gives menus. With nothing stored and an app, the result
// is menus. Case names become the test-name suffixes.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningScopeCase,
    testing::Values(OpeningCase{"FrontAppWithApp", Opening::frontApp, "files", std::nullopt, true, Scope::menus},
                    OpeningCase{"FrontAppWithoutApp", Opening::frontApp, std::nullopt, std::nullopt, false,
                                Scope::commands},
                    OpeningCase{"Mac", Opening::mac, "menus", std::nullopt, true, Scope::commands},
                    OpeningCase{"LastUsedMenusWithoutApp", Opening::lastUsed, "menus", std::nullopt, false,
                                Scope::commands},
                    OpeningCase{"LastUsedFiles", Opening::lastUsed, "files", std::nullopt, true, Scope::files},
                    OpeningCase{"OldMacFlagOffWithApp", Opening::lastUsed, std::nullopt, false, true, Scope::menus},
                    OpeningCase{"OldMacFlagOn", Opening::lastUsed, std::nullopt, true, true, Scope::commands},
                    OpeningCase{"NothingStoredWithApp", Opening::lastUsed, std::nullopt, std::nullopt, true,
                                Scope::menus}),
    [](const auto& info) { return info.param.name; });

TEST_F(SearchModelTest, TheFilesShortcutActsOnlyOnAnEmptyQueryAndReturnsWhereItCameFrom) {
    openInMac();
    model->setQuery("ma");
    // A non-empty query refuses the shortcut and leaves the scope alone.
    EXPECT_FALSE(model->scopes().enterFilesShortcut());
    EXPECT_EQ(model->scope(), Scope::commands);

    model->setQuery("");
    // Captured so the check after leaving shows that the shortcut never changed the remembered
    // scope.
    const auto remembered = lastUsedScope(defaults);
    EXPECT_TRUE(model->scopes().enterFilesShortcut());
    EXPECT_EQ(model->scope(), Scope::files);
    // Entering records where the shortcut came from, and a second enter while inside returns
    // false.
    EXPECT_EQ(model->scopes().fileShortcutPreviousScope(), Scope::commands);
    EXPECT_TRUE(model->isInFileShortcut());
    EXPECT_FALSE(model->scopes().enterFilesShortcut());

    // Leaving restores commands and clears the recorded previous scope.
    EXPECT_TRUE(model->scopes().leaveFilesShortcut());
    EXPECT_EQ(model->scope(), Scope::commands);
    EXPECT_EQ(model->scopes().fileShortcutPreviousScope(), std::nullopt);
    EXPECT_FALSE(model->isInFileShortcut());
    EXPECT_EQ(lastUsedScope(defaults), remembered);

    // Files reached by a plain select is not the shortcut, so leave returns false and stays in
    // files.
    model->scopes().select(Scope::files);
    EXPECT_FALSE(model->scopes().leaveFilesShortcut());
    EXPECT_EQ(model->scope(), Scope::files);
}

TEST_F(SearchModelTest, ChoosingFilesWhileTheShortcutIsPendingMakesItTheUsersChoice) {
    openInMac();
    ASSERT_TRUE(model->scopes().enterFilesShortcut());
    model->setSearchText("report");
    // The spy is attached after entering, so it counts only what the select emits.
    QSignalSpy scope(model.get(), &SearchModel::scopeChanged);
    model->scopes().select(Scope::files);
    // The scope is already files, so no scopeChanged fires. Even so, the pending return is
    // dropped, "report" is cleared and files is stored as the user's choice.
    EXPECT_EQ(scope.count(), 0);
    EXPECT_EQ(model->scopes().fileShortcutPreviousScope(), std::nullopt);
    EXPECT_EQ(model->query(), "");
    EXPECT_EQ(lastUsedScope(defaults), "files");
    // Closing no longer goes back to commands, because the shortcut became a real choice.
    model->panelDidClose();
    EXPECT_EQ(model->scope(), Scope::files);
}

TEST_F(SearchModelTest, TabAbandonsAPendingReturnFromTheFilesShortcut) {
    openInMac();
    ASSERT_TRUE(model->scopes().enterFilesShortcut());
    // Toggling out of the shortcut goes to menus and forgets the return scope, so closing keeps
    // menus.
    model->scopes().toggle();
    EXPECT_EQ(model->scope(), Scope::menus);
    EXPECT_EQ(model->scopes().fileShortcutPreviousScope(), std::nullopt);
    model->panelDidClose();
    EXPECT_EQ(model->scope(), Scope::menus);
}

TEST_F(SearchModelTest, InFilesATrailingSpaceUpdatesTheTextWithoutANewSearch) {
    openInMac();
    model->setSearchText("ma");
    // The spy is made after "ma" is searched, so only later assistant-state changes count.
    QSignalSpy ovix(&model->results(), &SearchResults::ovixChanged);
    model->setSearchText("ma ");
    EXPECT_EQ(model->query(), "ma ");
    // Outside files, a trailing space still restarts the assistant state once.
    EXPECT_EQ(ovix.count(), 1);

    model->scopes().select(Scope::files);
    model->setSearchText("report");
    // The count is reset after moving to files and searching "report".
    ovix.clear();
    model->setSearchText("report ");
    EXPECT_EQ(model->query(), "report ");
    // In files a trailing space only updates the text, while a real extra character starts one new
    // search.
    EXPECT_EQ(ovix.count(), 0);
    model->setSearchText("report x");
    EXPECT_EQ(ovix.count(), 1);
}
