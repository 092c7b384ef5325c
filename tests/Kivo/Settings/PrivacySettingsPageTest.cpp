/*
 * Tests the chip-wrapping layout and PrivacySettingsPage. The page test covers the two-press
 * history clear, chips built from stored search folders, and failure rows whose remove button acts
 * through the search model. The page fixture extends the search model fixture, and make() builds a
 * page with or without a model. Without a model, the folder buttons leave the preferences
 * untouched.
 */
#include "Kivo/Settings/FolderChipLayout.h"
#include "Kivo/Settings/PrivacySettingsPage.h"
#include "tests/Kivo/Search/SearchModelFixture.h"
#include "tests/Support/TempFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivo;
using Frame = FolderChipLayout::Frame;
using Size = FolderChipLayout::Size;

// The cases fix the layout rules. The gap is 8 both across and down, so a row after a 30-high row
// starts at 38. A chip still fits when it ends exactly at the width (104+96=200). A chip wider
// than the width is cut to it and sits on a row of its own. No width means 640: 300+8+300=608
// fits, but adding 8+40 would reach 656, so that chip wraps. The height is the rows plus their
// gaps (3×10+2×8=46).
TEST(FolderChipLayout, WrapsChipsIntoRowsOfTheGivenWidth) {
    struct Case {
        const char* name;
        std::vector<Size> chips;
        std::optional<double> width;
        Size size;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"empty", {}, 300, {300, 0}, {}},
        {"exactFitSharesARowWithTopsAligned", {{96, 30}, {96, 20}}, 200, {200, 30}, {{0, 0, 96, 30}, {104, 0, 96, 20}}},
        {"onePointMoreWrapsUnderTheTallest", {{96, 30}, {97, 20}}, 200, {200, 58}, {{0, 0, 96, 30}, {0, 38, 97, 20}}},
        {"oversizeFirstChipIsCutAndAlone", {{150, 30}, {40, 30}}, 100, {100, 68}, {{0, 0, 100, 30}, {0, 38, 40, 30}}},
        {"oversizeLaterChipStartsItsOwnRow", {{40, 30}, {150, 30}}, 100, {100, 68}, {{0, 0, 40, 30}, {0, 38, 100, 30}}},
        {"noWidthMeans640", {{300, 30}, {300, 30}, {40, 30}}, std::nullopt, {640, 68},
         {{0, 0, 300, 30}, {308, 0, 300, 30}, {0, 38, 40, 30}}},
        {"threeRowsHaveTwoGaps", {{90, 10}, {90, 10}, {90, 10}}, 100, {100, 46},
         {{0, 0, 90, 10}, {0, 18, 90, 10}, {0, 36, 90, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto arranged = FolderChipLayout::arrangeChips(c.chips, c.width);
        EXPECT_EQ(arranged.size, c.size);
        EXPECT_EQ(arranged.frames, c.frames);
    }
}

namespace {

class PrivacySettingsPageTest : public searchtest::SearchModelTest {
protected:
    // The fixed home folder is what lets chip help abbreviate paths under it with "~". The
    // clearHistory callback only counts calls.
    PrivacySettingsPage make(SearchModel* search) {
        return PrivacySettingsPage({.preferences = preferences,
                                    .clearHistory = [this] { ++clears; },
                                    .fileSearch = search,
                                    .home = std::string("/home/ana"),
                                    .reduceMotion = false});
    }
    int clears = 0;
};

} // namespace

// The first press arms the button and the second clears history and changes the detail. Closing
// any window disarms it but keeps "History cleared.", while leaving the page disarms it and
// restores the default detail.
TEST_F(PrivacySettingsPageTest, TheClearTakesTwoPressesAndLeavingOrClosingDisarmsIt) {
    using Event = CompanionWindowEvent;
    PrivacySettingsPage page = make(nullptr);
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string title;
        std::string detail;
        int clears;
    };
    const Step steps[] = {
        {"idle", [] {}, "Clear History", "How often you ran each command.", 0},
        {"firstPressArms", [&] { page.pressClear(); }, "Confirm Clear", "How often you ran each command.", 0},
        {"secondPressClears", [&] { page.pressClear(); }, "Clear History", "History cleared.", 1},
        {"armedAgainKeepsTheDetail", [&] { page.pressClear(); }, "Confirm Clear", "History cleared.", 1},
        {"aWindowClosingDisarms", [&] { page.handle(Event::windowWillClose); }, "Clear History", "History cleared.", 1},
        {"armed", [&] { page.pressClear(); }, "Confirm Clear", "History cleared.", 1},
        {"leavingResetsAll", [&] { page.handle(Event::pageDisappeared); }, "Clear History",
         "How often you ran each command.", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(page.clearTitle(), step.title);
        EXPECT_EQ(page.historyRow().detail, step.detail);
        EXPECT_EQ(clears, step.clears);
    }
    EXPECT_EQ(page.clearHelp(), "Forget how often you ran each command");
}

// A chip's name is the last path component, ignoring a trailing slash. Its help replaces the home
// prefix with "~" only when a whole folder name matches, so a sibling folder whose name merely
// starts with the home folder's name keeps its full path. The remove label uses the full stored
// path.
TEST_F(PrivacySettingsPageTest, ChipsListTheStoredFoldersAndTheNoteShowsOnlyForUnsearchedOnes) {
    PrivacySettingsPage page = make(nullptr);
    EXPECT_TRUE(page.chips().empty());
    EXPECT_FALSE(page.showsSavedNote()) << "nothing stored: no note, even before setup";

    QSignalSpy folders(&page, &PrivacySettingsPage::foldersChanged);
    preferences.setFileSearchPaths({"/home/ana/Work/", "/srv/shared projects", "/home/anaconda"});
    EXPECT_GE(folders.count(), 1);
    EXPECT_TRUE(page.showsSavedNote());
    const auto chips = page.chips();
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0].name, "Work");
    EXPECT_EQ(chips[0].help, "~/Work/");
    EXPECT_EQ(chips[0].removeLabel, "Remove /home/ana/Work/ from search folders");
    EXPECT_EQ(chips[1].name, "shared projects");
    EXPECT_EQ(chips[1].help, "/srv/shared projects");
    EXPECT_EQ(chips[2].help, "/home/anaconda") << "whole folder names only";

    // Without a search model the buttons do nothing and no failure shows.
    page.addFolder();
    page.removeFolder(QStringLiteral("/srv/shared projects"));
    EXPECT_EQ(preferences.fileSearchPaths().size(), 3u);
    EXPECT_TRUE(page.failures().empty());
    EXPECT_TRUE(page.canAddFolder());
}

// One folder does not exist and has no bookmark; the other exists and has one. Because setup is
// marked complete, the saved note stays hidden. Only the missing folder gets a failure row, and
// removing it through the model updates both the preferences and the failures.
TEST_F(PrivacySettingsPageTest, AFolderThatFailedShowsAFailureRowWhoseButtonsReachTheSearchModel) {
    test::TempFolder temp;
    temp.write("Work/a.txt", "x");
    const std::string gone = (temp / "Gone").string(), work = (temp / "Work").string();
    preferences.setFileSearchPaths({gone, work});
    preferences.setFileSearchBookmarks({{work, FileFolderAccess::bookmark(Url::fileURL(work, true))}});
    preferences.setFileSearchSetupCompleted(true);
    openInMac();
    model->scopes().select(KivoPreferences::Scope::files);
    settle();

    // The page is made after the model has searched the files scope, so it starts with the failure
    // already reported.
    PrivacySettingsPage page = make(model.get());
    EXPECT_FALSE(page.showsSavedNote());
    ASSERT_EQ(page.failures().size(), 1u);
    EXPECT_EQ(page.failures()[0].path, gone);
    EXPECT_EQ(page.failures()[0].name, "Gone");
    EXPECT_EQ(page.failures()[0].text, FilesScope::missingBookmark);
    EXPECT_EQ(page.chips().size(), 2u) << "a failed folder is still a chip";

    page.removeFolder(QString::fromStdString(gone));
    settle();
    EXPECT_EQ(preferences.fileSearchPaths(), std::vector<std::string>{work});
    EXPECT_TRUE(page.failures().empty());
}
