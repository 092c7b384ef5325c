// The launcher view's decisions over a real search model: they follow the model's changes, and
// the field's keys and the banner's actions go through the model.
#include "Kivo/Launcher/LauncherViewState.h"
#include "tests/Kivo/Search/SearchModelFixture.h"

#include "tests/Support/TempFolder.h"
#include "KivoCore/Catalog/Catalog.h"
#include "Platform/HttpError.h"

#include <algorithm>

#include <QSignalSpy>

using namespace kivo;
using namespace kivo::searchtest;
using Kind = FeedbackBanner::Kind;

namespace {

Command fileCommand(const std::string& title, Command::Kind kind) {
    return Command("file./tmp/" + title, title, kind, "", "~", "",
                   Command::Target::file(Url::fileURL("/tmp/" + title, kind == Command::Kind::folder)),
                   Command::FileDetail{"~", "", ""});
}

class LauncherViewStateTest : public SearchModelTest {
protected:
    std::unique_ptr<LauncherViewState> state;
    std::vector<std::string> calls;

    LauncherViewState& makeState() {
        state = std::make_unique<LauncherViewState>(*model, preferences, main);
        state->actions().onClose = [this] { calls.push_back("close"); };
        state->actions().onRun = [this](const ResultRow& row, bool alternate) {
            calls.push_back("run " + row.id() + (alternate ? " alternate" : ""));
        };
        state->actions().onOpenMenuSettings = [this] { calls.push_back("openMenuSettings"); };
        state->actions().onChooseFileFolders = [this] { calls.push_back("chooseFileFolders"); };
        state->actions().onReviewFileAccess = [this] { calls.push_back("reviewFileAccess"); };
        state->actions().onPrepareFiles = [this] { calls.push_back("prepareFiles"); };
        return *state;
    }

    void query(const std::string& text) {
        model->setQuery(text);
        settle();
    }

    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        return state->actions().keyPressed(KeyEvent::fromQt(key, modifiers, text, false));
    }

    QString primaryHint() const { return state->footer().hints.empty() ? QString() : state->footer().hints[0].label; }
};

} // namespace

TEST_F(LauncherViewStateTest, HeightAndBannerFollowTheQuery) {
    openInMac();
    makeState();
    EXPECT_DOUBLE_EQ(state->height(), 113.5);
    EXPECT_FALSE(state->hasFeedback());
    QSignalSpy height(state.get(), &LauncherViewState::heightChanged);
    QSignalSpy feedback(state.get(), &LauncherViewState::feedbackChanged);

    query("ma");  // Mail, Maps, Messages
    EXPECT_DOUBLE_EQ(state->height(), 287);
    EXPECT_FALSE(state->hasFeedback());
    EXPECT_EQ(feedback.count(), 0);

    query("zzzz");
    EXPECT_EQ(state->feedbackKind(), Kind::noMatches);
    EXPECT_DOUBLE_EQ(state->height(), 204.5);
    EXPECT_EQ(state->banner().title, "No matching apps or commands");
    EXPECT_EQ(state->banner().buttonLabel, "Files");
    EXPECT_EQ(state->bannerIdentity(), "noMatches-commands--1");
    EXPECT_EQ(feedback.count(), 1);

    const int heights = static_cast<int>(height.count());
    model->results().moveSelection(1);
    model->setQuery("");
    model->setQuery("m");
    query("");
    EXPECT_DOUBLE_EQ(state->height(), 113.5);
    EXPECT_FALSE(state->hasFeedback());
    EXPECT_EQ(height.count(), heights + 1);
}

TEST_F(LauncherViewStateTest, NoMatchesWaitsForTheAssistant) {
    withAssistant();
    openInMac();
    makeState();
    query("qqq");
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
    EXPECT_FALSE(state->hasFeedback());
    EXPECT_DOUBLE_EQ(state->height(), 113.5);

    answerPending();  // the scripted assistant knows no answer
    EXPECT_TRUE(model->results().rows().empty());
    EXPECT_EQ(state->feedbackKind(), Kind::noMatches);
}

// The glow ends and nothing matched: the banner says the assistant did not answer, rather than
// leave the user to think it found nothing.
TEST_F(LauncherViewStateTest, NoMatchesSaysWhenTheAssistantDidNotAnswer) {
    struct Case {
        const char* name;
        HttpError::Kind kind;
        std::string detail;
    };
    const Case cases[] = {
        {"timedOut", HttpError::Kind::timedOut, "Ovix did not answer in time."},
        {"unreachable", HttpError::Kind::network, "Ovix could not be reached."},
        {"noSecureChannel", HttpError::Kind::tls, "A secure connection to the server could not be made."},
    };
    auto& ranker = withAssistant();
    openInMac();
    makeState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("qqq ") + c.name;
        ranker.answers[text] = [kind = c.kind](const std::string&) -> SemanticResult {
            throw HttpError(kind, "curl's own words");
        };
        query(text);
        EXPECT_FALSE(state->hasFeedback()) << "the glow speaks while the assistant works";
        answerPending();
        EXPECT_EQ(model->results().ovix().text(), c.detail);
        EXPECT_EQ(state->feedbackKind(), Kind::noMatches);
        EXPECT_EQ(state->banner().title, "No matching apps or commands");
        EXPECT_EQ(state->banner().detail.toStdString(), c.detail);
    }
}

TEST_F(LauncherViewStateTest, TheMenusScopeWithoutAnAppSaysSo) {
    openInMac();
    makeState();
    EXPECT_EQ(state->prompt(), "Apps and system commands");
    EXPECT_EQ(state->searchAccessibilityLabel(), "Search apps and system commands");
    QSignalSpy message(state.get(), &LauncherViewState::messageChanged);
    QSignalSpy header(state.get(), &LauncherViewState::headerChanged);

    model->scopes().select(Scope::menus);
    settle();
    EXPECT_EQ(state->message(), "No app to read menus from");
    EXPECT_FALSE(state->hasFeedback());
    EXPECT_DOUBLE_EQ(state->height(), 209);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(state->prompt(), "Say what an app should do");
}

TEST_F(LauncherViewStateTest, TheFilesPromptOffersADescriptionOnlyWithAnAssistant) {
    openInMac();
    makeState();
    model->scopes().select(Scope::files);
    settle();
    EXPECT_EQ(state->prompt(), "Find a file") << "no assistant was given";
    QSignalSpy header(state.get(), &LauncherViewState::headerChanged);
    state->hasAssistant = [] { return true; };
    state->refresh();
    EXPECT_EQ(state->prompt(), "Find a file or describe it");
    EXPECT_EQ(header.count(), 1);
}

TEST_F(LauncherViewStateTest, FileBannersFollowThePreferences) {
    openInMac();
    makeState();
    model->scopes().select(Scope::files);
    settle();
    EXPECT_EQ(state->feedbackKind(), Kind::fileSetup);
    EXPECT_EQ(state->bannerIdentity(), "fileSetup-files--1");
    EXPECT_EQ(primaryHint(), "Choose folders");
    QSignalSpy feedback(state.get(), &LauncherViewState::feedbackChanged);

    preferences.setFileSearchPaths({"/tmp"});
    preferences.setFileSearchSetupCompleted(true);
    settle();
    EXPECT_FALSE(state->hasFeedback());
    EXPECT_EQ(feedback.count(), 1);

    state->canSearchFilesWithOvix = [] { return true; };
    state->refresh();
    EXPECT_EQ(state->feedbackKind(), Kind::fileSearch);
    EXPECT_EQ(primaryHint(), "Turn on");
}

TEST_F(LauncherViewStateTest, TurningOnFileSearchRunsTheQueryAgainAndRefocuses) {
    // A search folder that opens, so the Files scope has an index and no failures to report.
    test::TempFolder folder;
    preferences.authorizeFileSearchFolders({Url::fileURL(folder.path().string(), true)}, std::nullopt);
    openInMac();
    makeState();
    state->canSearchFilesWithOvix = [] { return true; };
    model->scopes().select(Scope::files);
    query("report");
    ASSERT_EQ(state->feedbackKind(), Kind::fileSearch);
    QSignalSpy rows(&model->results(), &SearchResults::rowsChanged);
    QSignalSpy focus(&state->actions(), &LauncherActions::searchFocusRequested);

    EXPECT_TRUE(press(Qt::Key_Return));
    settle();
    EXPECT_TRUE(preferences.searchFilesWithOvix());
    EXPECT_EQ(calls, std::vector<std::string>{"prepareFiles"});
    EXPECT_EQ(model->query(), "report");
    EXPECT_GT(rows.count(), 0);
    EXPECT_EQ(focus.count(), 1);
    // The offer is taken, so only the empty result is left to explain.
    EXPECT_EQ(state->feedbackKind(), Kind::noMatches);
}

TEST_F(LauncherViewStateTest, BannerActions) {
    openInMac();
    makeState();
    QSignalSpy focus(&state->actions(), &LauncherActions::searchFocusRequested);
    state->actions().runFeedback(Kind::permission);
    state->actions().runFeedback(Kind::fileSetup);
    state->actions().runFeedback(Kind::fileAccess);
    // Grant keeps the launcher open, so its banner can show what the grant did.
    EXPECT_EQ(calls, (std::vector<std::string>{"openMenuSettings", "chooseFileFolders", "reviewFileAccess"}));
    EXPECT_EQ(focus.count(), 0);

    query("zzzz");
    state->actions().runFeedback(Kind::noMatches);
    EXPECT_EQ(model->scope(), Scope::files);
    EXPECT_EQ(model->query(), "");
    EXPECT_EQ(focus.count(), 1);
}

TEST_F(LauncherViewStateTest, TheBannersEscapeClearsTheQueryThenCloses) {
    openInMac();
    makeState();
    query("zzzz");
    QSignalSpy focus(&state->actions(), &LauncherActions::searchFocusRequested);
    state->actions().feedbackEscape();
    EXPECT_EQ(model->query(), "");
    EXPECT_TRUE(calls.empty());
    state->actions().feedbackEscape();
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    EXPECT_EQ(focus.count(), 2);
}

TEST_F(LauncherViewStateTest, TheFieldsKeysDriveTheModel) {
    openInMac();
    makeState();
    query("ma");
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(model->results().selection(), 1);
    EXPECT_TRUE(press(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_3, Qt::ControlModifier, "3"));
    EXPECT_TRUE(press(Qt::Key_4, Qt::ControlModifier, "4"));
    EXPECT_FALSE(press(Qt::Key_Shift, Qt::ShiftModifier));
    EXPECT_EQ(calls, (std::vector<std::string>{"run app.Maps alternate", "run app.Messages"}));

    bool previewOpen = true;
    state->actions().onClosePreview = [&] { return std::exchange(previewOpen, false); };
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(model->query(), "ma");
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(model->query(), "");
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(calls.back(), "close");

    EXPECT_TRUE(state->actions().keyPressed(Qt::Key_Space, Qt::NoModifier, " ", false));
    EXPECT_EQ(model->scope(), Scope::files);
    EXPECT_EQ(model->scopes().fileShortcutPreviousScope(), Scope::commands);
    EXPECT_TRUE(press(Qt::Key_Tab));
    EXPECT_EQ(model->scope(), Scope::menus);
    EXPECT_EQ(model->scopes().fileShortcutPreviousScope(), std::nullopt);
}

TEST_F(LauncherViewStateTest, DownMovesFocusToTheBannersButton) {
    openInMac();
    makeState();
    query("zzzz");
    QSignalSpy focus(&state->actions(), &LauncherActions::feedbackFocusRequested);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(focus.count(), 1);
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(calls.empty());
}

TEST_F(LauncherViewStateTest, TheSelectionDecidesTheFooterAndThePreview) {
    macCommands.push_back(fileCommand("Report.pdf", Command::Kind::file));
    macCommands.push_back(fileCommand("Reports", Command::Kind::folder));
    openInMac();
    makeState();
    EXPECT_EQ(state->selectedKind(), std::nullopt);
    EXPECT_FALSE(state->footer().hints[0].isEnabled);
    QSignalSpy kind(state.get(), &LauncherViewState::selectedKindChanged);
    QSignalSpy preview(state.get(), &LauncherViewState::previewFileChanged);

    query("report");
    ASSERT_EQ(model->results().rows().size(), 2u);
    const bool fileFirst = model->results().rows()[0].command.kind() == Command::Kind::file;
    if (!fileFirst) model->results().moveSelection(1);
    settle();
    EXPECT_EQ(state->selectedKind(), Command::Kind::file);
    EXPECT_EQ(state->previewFile(), Url::fileURL("/tmp/Report.pdf"));
    EXPECT_EQ(primaryHint(), "Preview");
    EXPECT_EQ(state->footer().hints[1].label, "Open");
    EXPECT_GE(kind.count(), 1);
    EXPECT_GE(preview.count(), 1);

    state->actions().clickRow(0);
    state->actions().clickRow(1);
    state->actions().clickRow(2);
    const std::vector<std::string> clicks{"run file./tmp/Report.pdf", "run file./tmp/Reports alternate"};
    const std::vector<std::string> expected = fileFirst ? clicks : std::vector<std::string>{clicks[1], clicks[0]};
    EXPECT_EQ(calls, expected);

    query("");
    EXPECT_EQ(state->selectedKind(), std::nullopt);
    EXPECT_EQ(state->footer().hints.back().label, "Close");
}

TEST_F(LauncherViewStateTest, AnEmptyPanelNeverAsksForAValue) {
    const auto actions = Catalog::actions("/home/tester");
    const auto keepAwakeAction =
        std::find_if(actions.begin(), actions.end(), [](const Command& c) { return c.id() == "action.Keep Awake"; });
    ASSERT_NE(keepAwakeAction, actions.end());
    macCommands = {*keepAwakeAction, app("Mail")};
    // The empty query's hidden rows start with an action that needs a value.
    usage.record("action.Keep Awake", true);
    openInMac();
    makeState();
    ASSERT_FALSE(model->results().selectionCanRun());
    EXPECT_EQ(primaryHint(), "Run");
    EXPECT_FALSE(state->footer().hints[0].isEnabled);

    query("mail");
    EXPECT_EQ(primaryHint(), "Open");
    query("");
    EXPECT_EQ(primaryHint(), "Run") << "cleared: nothing is shown, so nothing waits for a value";
    EXPECT_FALSE(state->footer().hints[0].isEnabled);
}

TEST_F(LauncherViewStateTest, TheViewReadsItThroughTheMetaObject) {
    openInMac();
    makeState();
    query("zzzz");
    EXPECT_DOUBLE_EQ(state->property("height").toDouble(), 204.5);
    EXPECT_EQ(state->property("banner").value<FeedbackBanner>().buttonLabel, "Files");
    const QVariantList hints = state->property("hints").toList();
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back().value<KeyHint>().label, "Clear");

    auto* actions = state->property("actions").value<QObject*>();
    ASSERT_EQ(actions, &state->actions());
    bool consumed = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(actions, "keyPressed", Q_RETURN_ARG(bool, consumed),
                                          Q_ARG(int, Qt::Key_Escape), Q_ARG(int, 0), Q_ARG(QString, QString()),
                                          Q_ARG(bool, false)));
    EXPECT_TRUE(consumed);
    EXPECT_EQ(model->query(), "");
}

// The view animates nothing an opening shows until it has drawn that opening once.
TEST_F(LauncherViewStateTest, AnOpeningIsFreshUntilItsFirstFrameIsShown) {
    openInMac();
    makeState();
    QSignalSpy changes(state.get(), &LauncherViewState::freshOpeningChanged);
    EXPECT_TRUE(state->freshOpening()) << "nothing was drawn yet";

    state->frameShown();
    state->frameShown();
    EXPECT_FALSE(state->freshOpening());
    EXPECT_EQ(changes.count(), 1);

    model->setQuery("ma");
    EXPECT_FALSE(state->freshOpening()) << "typing is no new opening";
    model->panelDidClose();
    model->panelDidOpen(std::nullopt);
    EXPECT_TRUE(state->freshOpening());
    EXPECT_EQ(changes.count(), 2);
    state->frameShown();
    EXPECT_FALSE(state->freshOpening());
}
