// The Files scope over real folders and the real file index: choosing folders, indexing them,
// per-folder failures, the name search after the typing pause, and copying file rows.
#include "Kivo/Search/FolderDialog.h"
#include "tests/Kivo/Search/SearchModelFixture.h"
#include "tests/Support/TempFolder.h"

#include <gmock/gmock.h>

using namespace kivo;
using namespace kivo::searchtest;
using testing::ElementsAre;

namespace {

// Fixture that writes three files under a temporary folder (Report.pdf and "report notes.md" under
// Work, with the second in a subfolder, and song.mp3 under Music). It then replaces the folder
// picker and the file copier with recorders. Tests compare against these files by path, so
// renaming any of them changes which rows a query finds.
class SearchFilesTest : public SearchModelTest {
protected:
    SearchFilesTest() {
        temp.write("Work/Report.pdf", "twelve bytes");
        temp.write("Work/old/report notes.md", "x");
        temp.write("Music/song.mp3", "x");
        // The picker stub logs each request and answers at once with whatever nextChoice holds at
        // that moment. A test must therefore set nextChoice before it triggers chooseFolders.
        chooseFolders = [this](const FilesScope::FolderRequest& request,
                               std::function<void(std::optional<std::vector<Url>>)> reply) {
            requests.push_back(request);
            reply(nextChoice);
        };
        // Logs each copy as (file, pathOnly) and always reports success, so copySelectedFile's
        // result depends only on the model's own checks.
        copyFile = [this](const Url& file, bool pathOnly) {
            copies.emplace_back(file, pathOnly);
            return true;
        };
    }

    // Folder URLs and plain paths are both built from the temp root, because preferences store
    // plain paths while the picker hands back URLs.
    Url folder(const char* name) const { return Url::fileURL((temp / name).string(), true); }
    std::string path(const char* name) const { return (temp / name).string(); }

    // The launcher open in the Files scope with `names` chosen and indexed.
    void openWith(std::vector<const char*> names) {
        // The access hook is installed before the picker runs, so the very first access change
        // reaches the protection log. The nullopt argument asks for the first-time picker, as
        // opposed to re-choosing one named folder (see the "Choose Folder Again" case below).
        openInMac();
        model->files().onAccessChange = [this](bool on) { protection.push_back(on); };
        model->scopes().select(Scope::files);
        nextChoice = std::vector<Url>{};
        for (const char* name : names) nextChoice->push_back(folder(name));
        model->files().chooseFolders(std::nullopt);
        settle();
    }

    void typeAndPause(const std::string& text) {
        // The first settle runs the immediate query work. Advancing by fileDebounce fires the
        // delayed file-name search, and the second settle lets that search finish.
        model->setQuery(text);
        settle();
        scheduler.advance(OvixQuestions::fileDebounce);
        settle();
    }

    test::TempFolder temp;
    // The picker's answer to the next request; it is refilled before each call that opens the
    // picker.
    std::optional<std::vector<Url>> nextChoice;
    std::vector<FilesScope::FolderRequest> requests;
    std::vector<std::pair<Url, bool>> copies;
    // Each value passed to onAccessChange, in order.
    std::vector<bool> protection;
};

TEST_F(SearchFilesTest, ChosenFoldersAreIndexedAndSearchedAfterThePause) {
    openWith({"Work", "Music"});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Choose Search Folders");
    EXPECT_EQ(requests[0].message, "Includes subfolders. Hidden files and folders, and folders you cannot open, are "
                                   "left out.");
    EXPECT_TRUE(requests[0].multipleSelection);
    // Paths are stored plainly, in the order they were chosen.
    EXPECT_THAT(preferences.fileSearchPaths(), ElementsAre(path("Work"), path("Music")));
    EXPECT_FALSE(model->files().isIndexingFiles());
    ASSERT_TRUE(model->files().index());
    // One root per chosen folder, so two here.
    EXPECT_EQ(model->files().index()->rootCount(), 2);
    // Protected while the picker was up and while indexing, released at the end.
    ASSERT_FALSE(protection.empty());
    EXPECT_TRUE(protection.front());
    EXPECT_FALSE(protection.back());

    model->setQuery("report");
    settle();
    EXPECT_TRUE(model->results().rows().empty());  // file names wait for the pause
    scheduler.advance(OvixQuestions::fileDebounce);
    settle();
    const auto rows = model->results().rows();
    ASSERT_EQ(rows.size(), 2u);
    // "report" matches both Report.pdf and the subfolder's "report notes.md", which shows the
    // match is case-insensitive and reaches into subfolders; song.mp3 is left out.
    EXPECT_EQ(rows[0].id(), "file." + path("Work") + "/Report.pdf");
    EXPECT_EQ(rows[1].command.title(), "report notes.md");
    // withAssistant is not called in this test, so Ovix stays off and explains that there is no
    // client.
    EXPECT_EQ(model->results().ovix().kind(), "off");
    EXPECT_EQ(model->results().ovix().text(), SearchSource::noClientReason);
}

TEST_F(SearchFilesTest, ASearchFolderNamedByTheQueryShowsAtOnceThenFilesFollow) {
    openWith({"Work", "Music"});
    model->setQuery("work");
    // No settle and no pause yet: the search-folder row comes from the stored folder list at once,
    // before any file search runs.
    EXPECT_THAT(shownIDs(), ElementsAre("folder." + path("Work")));
    scheduler.advance(OvixQuestions::fileDebounce);
    settle();
    EXPECT_EQ(shownIDs().front(), "folder." + path("Work"));
    // Once the files arrive the folder row stays first, and every shown row counts as a local hit.
    EXPECT_EQ(model->results().localHits().size(), model->results().rows().size());
}

TEST_F(SearchFilesTest, TypingWithinThePauseDropsTheEarlierSearch) {
    openWith({"Work", "Music"});
    model->setQuery("song");
    // Half the pause passes, then a new query restarts the wait. song.mp3 must never appear, which
    // proves the first search was dropped rather than run late.
    scheduler.advance(OvixQuestions::fileDebounce / 2);
    typeAndPause("report");
    ASSERT_FALSE(model->results().rows().empty());
    for (const auto& row : model->results().rows()) EXPECT_NE(row.command.title(), "song.mp3");
}

TEST_F(SearchFilesTest, AFolderWithoutBookmarkFailsWhileTheOthersAreSearched) {
    // Preferences are seeded directly rather than through the picker. Gone has a path but no
    // bookmark, and Work has both. Because setup is marked complete, selecting the scope indexes
    // the folders without asking.
    preferences.setFileSearchPaths({path("Gone"), path("Work")});
    preferences.setFileSearchBookmarks({{path("Work"), FileFolderAccess::bookmark(folder("Work"))}});
    preferences.setFileSearchSetupCompleted(true);
    openInMac();
    model->scopes().select(Scope::files);
    settle();
    EXPECT_EQ(model->files().fileFolderFailures(),
              (std::map<std::string, std::string>{{path("Gone"), std::string(FilesScope::missingBookmark)}}));
    // The failed folder does not stop the remaining root from being searched.
    typeAndPause("report.pdf");
    ASSERT_FALSE(model->results().rows().empty());
    EXPECT_EQ(model->results().rows()[0].command.title(), "Report.pdf");

    // Choosing it again in its place removes its failure.
    nextChoice = std::vector<Url>{folder("Music")};
    // Passing a stored path re-chooses that one folder. Music takes Gone's place, so the failure
    // goes away and the root count stays at two (Work and Music).
    model->files().chooseFolders(path("Gone"));
    settle();
    EXPECT_EQ(requests.back().title, "Choose Folder Again");
    EXPECT_FALSE(requests.back().multipleSelection);
    EXPECT_TRUE(model->files().fileFolderFailures().empty());
    EXPECT_EQ(model->files().index()->rootCount(), 2);
}

TEST_F(SearchFilesTest, NoFolderOpeningMeansReviewAndNoSecondAttempt) {
    // The only folder cannot be opened, so no index is built, and the message asks the user to
    // review the folders.
    preferences.setFileSearchPaths({path("Gone")});
    preferences.setFileSearchSetupCompleted(true);
    openInMac();
    model->scopes().select(Scope::files);
    settle();
    EXPECT_FALSE(model->files().index());
    EXPECT_FALSE(model->files().isIndexingFiles());
    EXPECT_EQ(model->results().ovix().text(), "review search folders");
    // Leaving the scope and returning does not try again.
    model->scopes().select(Scope::commands);
    model->scopes().select(Scope::files);
    EXPECT_FALSE(model->files().isIndexingFiles());  // nothing starts until the folders change
}

TEST_F(SearchFilesTest, AFolderThatCannotBeStoredLeavesTheSelectionError) {
    openInMac();
    // A file is offered where a folder is expected.
    nextChoice = std::vector<Url>{Url::fileURL(path("Work") + "/Report.pdf")};
    model->files().chooseFolders(std::nullopt);
    settle();
    ASSERT_TRUE(model->files().fileSelectionError());
    EXPECT_EQ(*model->files().fileSelectionError(), AccessError::messageFor(AccessError::Kind::notDirectory));
    // Nothing is stored, and the picker state is cleared, so a new choice can start.
    EXPECT_TRUE(preferences.fileSearchPaths().empty());
    EXPECT_FALSE(model->files().isChoosingFileFolders());
}

TEST_F(SearchFilesTest, RemovingAFolderDropsTheIndexAndIndexesTheRest) {
    openWith({"Work", "Music"});
    // A weak reference lets the test watch the old index die without keeping it alive.
    const std::weak_ptr<FileIndex> old = model->files().index();
    // The index is dropped synchronously, before the rebuild.
    model->files().removeFolder(path("Work"));
    EXPECT_FALSE(model->files().index());
    // Closing the old instances waits for their watchers: that happens on the executor.
    EXPECT_FALSE(old.expired());
    settle();
    EXPECT_TRUE(old.expired());
    ASSERT_TRUE(model->files().index());
    // Only Music is left, so Report.pdf can no longer be found.
    EXPECT_EQ(model->files().index()->rootCount(), 1);
    typeAndPause("report.pdf");
    EXPECT_TRUE(model->results().rows().empty());
}

TEST_F(SearchFilesTest, CopiesTheSelectedFileOrItsPathWithAPassingMarker) {
    openWith({"Work"});
    EXPECT_FALSE(model->runs().copySelectedFile(false));  // empty query
    typeAndPause("report.pdf");
    // The true argument asks for the path only, and it is passed through to the copier unchanged.
    ASSERT_TRUE(model->runs().copySelectedFile(true));
    EXPECT_THAT(copies, ElementsAre(std::pair(Url::fileURL(path("Work") + "/Report.pdf"), true)));
    EXPECT_EQ(model->feedback().copiedFileID(), model->results().rows()[0].id());
    EXPECT_TRUE(model->feedback().copiedFilePath());
    // The preview follows the selected row, which is the copied file.
    EXPECT_EQ(model->results().previewFileURL(), Url::fileURL(path("Work") + "/Report.pdf"));
    scheduler.advance(RunFeedback::copiedMarkerDuration);
    // Only the row marker expires after copiedMarkerDuration; the path flag from the last copy
    // stays set.
    EXPECT_EQ(model->feedback().copiedFileID(), std::nullopt);
    EXPECT_TRUE(model->feedback().copiedFilePath());

    model->scopes().select(Scope::commands);
    // In the Commands scope no file row is selected, so the copy is refused and the copier is not
    // called a second time.
    model->setQuery("mail");
    EXPECT_FALSE(model->runs().copySelectedFile(false));
    EXPECT_EQ(copies.size(), 1u);
}

TEST_F(SearchFilesTest, RankedFilesShowAsTheyComeAndANewerQueryStopsTheOlderRanking) {
    withAssistant();
    preferences.setSearchFilesWithOvix(true);
    // Builds a ranked file hit scored p, so the ranker can return files from the temp folder; a
    // higher p ranks earlier, which is why Report.pdf (0.9) leads song.mp3 (0.6).
    const auto row = [this](const char* name, double p) {
        const Url url = Url::fileURL(path(name));
        return SemanticHit{Command(FileEntry(url, 1, FileEntry::distantPast, FileEntry::Kind::file),
                                   preferences.folderEnvironment().homeFolder),
                           p};
    };
    std::vector<std::string> queries;
    std::vector<std::stop_token> stops;
    std::vector<std::string> shownMidway;
    bool stoppedByNewerQuery = false;
    // The factory receives the freshly built index and supplies the ranker that hasRanker reports.
    fileRanker = [&](std::shared_ptr<FileIndex> index) -> std::optional<FilesScope::Ranker> {
        EXPECT_TRUE(index);
        FilesScope::Ranker ranker;
        ranker.rank = [&](const std::string& query, std::stop_token stop,
                          const std::function<void(const SemanticResult&)>& onPartial) {
            queries.push_back(query);
            stops.push_back(stop);
            // Sends a first batch holding only song.mp3, then drains the main queue so the screen
            // can be captured between batches.
            onPartial(SemanticResult{query, {row("Music/song.mp3", 0.6)}, 0, {}, 1, std::nullopt});
            // The main thread runs between two batches: the first one is on screen.
            main.drain();
            shownMidway = shownIDs();
            // On this query, a newer query arrives in the middle of ranking. The stop token must
            // already be requested when setQuery returns.
            if (query == "the song from march") {
                model->setQuery("the song from april");
                stoppedByNewerQuery = stop.stop_requested();
            }
            return SemanticResult{query, {row("Work/Report.pdf", 0.9), row("Music/song.mp3", 0.6)}, 0, {}, 2,
                                  std::nullopt};
        };
        return ranker;
    };
    openWith({"Work", "Music"});
    ASSERT_TRUE(model->files().hasRanker());

    typeAndPause("the invoice from march");
    // The zero advance and the settle let the ranking, which is started after the pause, run to
    // completion.
    scheduler.advance(Seconds{0});
    settle();
    ASSERT_THAT(queries, ElementsAre("the invoice from march"));
    // The partial batch was on screen before the full result replaced it.
    EXPECT_THAT(shownMidway, ElementsAre("file." + path("Music/song.mp3")));
    EXPECT_THAT(shownIDs(), ElementsAre("file." + path("Work/Report.pdf"), "file." + path("Music/song.mp3")));
    EXPECT_EQ(model->results().ovix().kind(), "answered");

    typeAndPause("the song from march");
    scheduler.advance(Seconds{0});
    settle();
    EXPECT_TRUE(stoppedByNewerQuery);
    // Neither the older ranking's partial nor its result replaced what the newer query shows.
    EXPECT_EQ(model->query(), "the song from april");
    for (const auto& id : shownIDs()) EXPECT_NE(id, "file." + path("Work/Report.pdf"));
}

// refusal returns an empty string for an acceptable folder and an error message otherwise.
TEST(FolderDialogCheck, RefusesTheDiskAndFilesButTakesAFolder) {
    test::TempFolder temp;
    const auto file = temp.write("a.txt", "x");
    // The home folder comes from this environment, under temp, and does not exist yet.
    const FileFolderAccess::Environment environment{(temp / "home").string(), {}};
    EXPECT_EQ(FolderDialog::refusal("/", environment).toStdString(),
              AccessError::messageFor(AccessError::Kind::chooseSubfolder));
    EXPECT_EQ(FolderDialog::refusal(QString::fromStdString(file.string()), environment).toStdString(),
              AccessError::messageFor(AccessError::Kind::notDirectory));
    EXPECT_TRUE(FolderDialog::refusal(QString::fromStdString(temp.path().string()), environment).isEmpty());
    // The home folder is created only now, so before this line the temp folder itself is accepted.
    std::filesystem::create_directory(temp / "home");
    EXPECT_EQ(FolderDialog::refusal(QString::fromStdString((temp / "home").string()), environment).toStdString(),
              AccessError::messageFor(AccessError::Kind::chooseSubfolder))
        << "the environment's home, not the account's";
}

} // namespace
