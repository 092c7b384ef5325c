// Which banner or status message an empty launcher shows, and the banner it builds for each.
#include "Kivo/Launcher/LauncherFeedback.h"

#include <gtest/gtest.h>

using namespace kivo;
using Kind = FeedbackBanner::Kind;
using Scope = KivoPreferences::Scope;

namespace {

LauncherFeedback::Inputs menus(MenuState state, std::string query, std::size_t rows = 0) {
    LauncherFeedback::Inputs inputs;
    inputs.scope = Scope::menus;
    inputs.menuState = state;
    inputs.menuAppName = "Editor";
    inputs.query = std::move(query);
    inputs.rowCount = rows;
    return inputs;
}

LauncherFeedback::Inputs files(std::string query, std::size_t rows = 0) {
    LauncherFeedback::Inputs inputs;
    inputs.scope = Scope::files;
    inputs.fileSearchSetupCompleted = true;
    inputs.hasFileSearchPaths = true;
    inputs.query = std::move(query);
    inputs.rowCount = rows;
    return inputs;
}

LauncherFeedback::Inputs commands(std::string query, std::size_t rows = 0) {
    LauncherFeedback::Inputs inputs;
    inputs.scope = Scope::commands;
    inputs.query = std::move(query);
    inputs.rowCount = rows;
    return inputs;
}

template <typename Change>
LauncherFeedback::Inputs with(LauncherFeedback::Inputs inputs, Change change) {
    change(inputs);
    return inputs;
}

} // namespace

TEST(LauncherFeedback, ChoosesTheBannerAndTheMessage) {
    struct Case {
        const char* name;
        LauncherFeedback::Inputs inputs;
        std::optional<Kind> feedback;
        std::optional<QString> message;
    };
    const auto waiting = [](auto& in) { in.ovixWaiting = true; };
    const auto offered = [](auto& in) { in.offersFileSearch = true; };
    const Case cases[] = {
        {"menusWithoutPermissionAndAnEmptyQuery", menus(MenuState::needsPermission(), ""), Kind::permission, {}},
        {"menusWithoutPermissionAndAQueryWithoutRows", menus(MenuState::needsPermission(), "copy"), Kind::permission,
         {}},
        {"menusWithoutPermissionButWithRows", menus(MenuState::needsPermission(), "copy", 1), {}, {}},
        {"menusReadingWithAnEmptyQuery", menus(MenuState::reading(), ""), {}, {}},
        {"menusReadingWithAQueryWithoutRows", menus(MenuState::reading(), "copy"), {},
         u"Reading the menus of Editor…"_qs},
        {"menusReadingWithRows", menus(MenuState::reading(), "copy", 2), {}, {}},
        {"menusWithoutAnAppAndAnEmptyQuery", menus(MenuState::unavailable(), ""), {}, "No app to read menus from"},
        {"menusWithoutAnAppAndAQuery", menus(MenuState::unavailable(), "copy"), {}, "No app to read menus from"},
        {"menusReadyWithAnEmptyQuery", menus(MenuState::ready(3), ""), {}, {}},
        {"menusReadyWhileTheAssistantWaits", with(menus(MenuState::ready(3), "copy"), waiting), {}, {}},
        {"menusReadyWithNoMatches", menus(MenuState::ready(3), "copy"), Kind::noMatches, {}},
        {"menusReadyWithRowsButAnEmptyQuery", menus(MenuState::ready(3), "", 4), {}, {}},
        {"menusReadWithNothingInThemAndAnEmptyQuery", menus(MenuState::ready(0), ""), {},
         "Editor has no menus Kivo can read"},
        {"menusReadWithNothingInThemAndAQuery", menus(MenuState::ready(0), "copy"), {},
         "Editor has no menus Kivo can read"},
        {"menusNotReadBecauseTheBusWasSilent", menus(MenuState::ready(0, MenuRead::Outcome::noAnswer), "copy"), {},
         u"Couldn’t read the menus of Editor: the accessibility bus did not answer"_qs},
        {"menusNotReadBecauseTheAppWasSlow", menus(MenuState::ready(0, MenuRead::Outcome::outOfTime), ""), {},
         "Editor did not answer in time"},
        {"menusPartlyReadBeforeTheTimeRanOut", menus(MenuState::ready(4, MenuRead::Outcome::outOfTime), "copy"),
         Kind::noMatches, {}},
        {"filesBeforeSetupWithAnEmptyQuery",
         with(files(""), [](auto& in) { in.fileSearchSetupCompleted = false; }), Kind::fileSetup, {}},
        {"filesBeforeSetupWithAQuery",
         with(files("report"), [](auto& in) { in.fileSearchSetupCompleted = false; }), Kind::fileSetup, {}},
        {"filesSetUpWithoutFolders", with(files("report"), [](auto& in) { in.hasFileSearchPaths = false; }),
         Kind::fileSetup, {}},
        {"filesBeforeSetupButWithRows",
         with(files("report", 1), [](auto& in) { in.fileSearchSetupCompleted = false; }), {}, {}},
        {"filesWhileIndexing", with(files("report"), [](auto& in) { in.isIndexingFiles = true; }), {}, {}},
        {"filesWithAnUnreadableFolderAndTheOffer", with(files(""),
                                                       [](auto& in) {
                                                           in.hasFileFolderFailures = true;
                                                           in.offersFileSearch = true;
                                                       }),
         Kind::fileAccess, {}},
        {"filesWithTheOfferAndAnEmptyQuery", with(files(""), offered), Kind::fileSearch, {}},
        {"filesWithTheOfferAndAQueryWithoutRows", with(files("report"), offered), Kind::fileSearch, {}},
        {"filesReadyWithAnEmptyQuery", files(""), {}, {}},
        {"filesReadyWhileTheAssistantWaits", with(files("report"), waiting), {}, {}},
        {"filesReadyWithNoMatches", files("report"), Kind::noMatches, {}},
        {"commandsWithAnEmptyQuery", commands(""), {}, {}},
        {"commandsWhileTheAssistantWaits", with(commands("qq"), waiting), {}, {}},
        {"commandsWithNoMatches", commands("qq"), Kind::noMatches, {}},
        {"commandsWithAWhiteSpaceQuery", commands("  "), Kind::noMatches, {}},
        {"commandsWithRows", commands("ma", 3), {}, {}},
        {"commandsIgnoreTheMenuState",
         with(commands("qq"), [](auto& in) { in.menuState = MenuState::needsPermission(); }), Kind::noMatches, {}},
        {"commandsIgnoreTheFileSetup", with(commands(""), [](auto& in) { in.fileSearchSetupCompleted = false; }), {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LauncherFeedback::launcherFeedback(c.inputs), c.feedback);
        EXPECT_EQ(LauncherFeedback::launcherMessage(c.inputs), c.message);
    }
}

TEST(LauncherFeedback, BuildsEachBannerWithItsButton) {
    struct Case {
        const char* name;
        Kind kind;
        LauncherFeedback::Inputs inputs;
        std::optional<std::string> fileSelectionError;
        QString title, detail;
        bool hasButton;
        QString buttonLabel;
    };
    const Case cases[] = {
        {"permissionNamesTheApp", Kind::permission, menus(MenuState::needsPermission(), ""), {},
         "Enable Editor commands", "Kivo reads menus through the desktop’s accessibility support.", true, "Grant"},
        {"fileSetup", Kind::fileSetup, files(""), {}, "Choose folders to search",
         "Search file names in folders you select", true, u"Choose Folders…"_qs},
        {"fileSetupShowsTheFolderChoiceError", Kind::fileSetup, files(""), "The folder is gone.",
         "Choose folders to search", "The folder is gone.", true, u"Choose Folders…"_qs},
        {"fileAccessKeepsItsDetailDespiteAChoiceError", Kind::fileAccess, files(""), "The folder is gone.",
         "Review search folders", "Choose unavailable folders again, or remove them.", true, "Review Access"},
        {"fileSearch", Kind::fileSearch, files(""), {}, "Find a file by what it is",
         "Ovix then sees the names, folders, sizes, and dates of your files.", true, "Turn On"},
        {"noMatchesInMenusOffersTheMac", Kind::noMatches, menus(MenuState::ready(1), "qq"), {},
         "No matching commands", "Try another phrase, or search a different scope.", true, "System"},
        {"noMatchesOnTheMacOffersFiles", Kind::noMatches, commands("qq"), {}, "No matching apps or commands",
         "Try another phrase, or search a different scope.", true, "Files"},
        {"noMatchesInFilesHasNoButton", Kind::noMatches, files("qq"), {}, "No matching files",
         "Try another phrase, or search a different scope.", false, ""},
        {"noMatchesSaysWhyTheAssistantFoundNothing", Kind::noMatches,
         [] {
             auto inputs = commands("make the screen darker");
             inputs.ovixFailure = "Ovix did not answer in time.";
             return inputs;
         }(),
         {}, "No matching apps or commands", "Ovix did not answer in time.", true, "Files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeedbackBanner banner = LauncherFeedback::banner(c.kind, c.inputs, c.fileSelectionError);
        EXPECT_EQ(banner.kind, c.kind);
        EXPECT_EQ(banner.title, c.title);
        EXPECT_EQ(banner.detail, c.detail);
        EXPECT_EQ(banner.hasButton, c.hasButton);
        EXPECT_EQ(banner.buttonLabel, c.buttonLabel);
    }
}
