// Asking the assistant: which queries are asked, the debounce, cached and stale answers, failures.
#include "tests/Kivo/Search/SearchModelFixture.h"

#include "Platform/CancellationError.h"

using namespace kivo;
using namespace kivo::searchtest;

// name labels the case in output; asked says whether one question is expected after the debounce.
struct AskCase {
    std::string name;
    std::string query;
    bool asked;
};

// Lets gtest print the case by its name instead of raw bytes.
void PrintTo(const AskCase& c, std::ostream* out) { *out << c.name; }

class WhetherToAskCase : public SearchModelTest, public testing::WithParamInterface<AskCase> {};

TEST_P(WhetherToAskCase, AsksOnlyQueriesWorthAQuestion) {
    const auto& c = GetParam();
    auto& ranker = withAssistant();
    // These two apps give "activity monitor" and "force quit applications" strong local hits,
    // which is what those cases test against.
    macCommands.push_back(app("Activity Monitor"));
    macCommands.push_back(app("Force Quit Applications"));
    openInMac();
    model->setQuery(c.query);
    // The state switches to "waiting" synchronously on setQuery when a question is due, before the
    // debounce passes.
    EXPECT_EQ(model->results().ovix().kind(), c.asked ? "waiting" : "idle");
    answerPending();
    EXPECT_EQ(ranker.asked().size(), c.asked ? 1u : 0u);
    // The question text only decides; the request sends the whole query.
    if (c.asked) {
        EXPECT_EQ(ranker.asked().front(), c.query);
    }
}

// Cases: two letters are not asked, but three are. Two words with a strong local hit are not
// asked, but three words are asked even with one. An action phrase with a typed value is judged
// without the value. A bang in the Mac scope is not asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhetherToAskCase,
    testing::Values(AskCase{"TwoLetters", "qq", false},
                    AskCase{"ThreeLettersWithoutLocalHits", "qqq", true},
                    AskCase{"TwoWordsWithAStrongLocalHit", "activity monitor", false},
                    AskCase{"ThreeWordsEvenWithAStrongLocalHit", "force quit applications", true},
                    AskCase{"ActionJudgedWithoutItsTypedValue", "keep-awake for 2 hours", false},
                    AskCase{"BangInTheMacScope", "!g cats and dogs", false}),
    [](const auto& info) { return info.param.name; });

// No withAssistant, so client is null and the model reports "off" with "not configured". The bang
// still puts a row whose id starts with "web." first, and no debounce timer is scheduled.
TEST_F(SearchModelTest, WithoutARankerTheCallersOffReasonStandsEvenForALongQuery) {
    openInMac();
    model->setQuery("!g cats and dogs");
    EXPECT_EQ(model->results().ovix().kind(), "off");
    EXPECT_EQ(model->results().ovix().text(), "not configured");
    ASSERT_FALSE(shownIDs().empty());
    EXPECT_EQ(shownIDs().front().rfind("web.", 0), 0u);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(SearchModelTest, OnlyTheQueryThatOutlastsTheDebounceIsSent) {
    auto& ranker = withAssistant();
    openInMac();
    ranker.answerWith(answer("qqqz", {{app("Notes"), 0.9}}));
    model->setQuery("qqq");
    // Worked timing: 0.05 s into the first debounce the text changes and the timer restarts. 0.089
    // s later nothing is queued; 0.001 s more and the question goes out. So the debounce counts
    // from the last write and ends between 0.089 s and 0.09 s.
    scheduler.advance(Seconds(0.05));
    model->setQuery("qqqz");
    scheduler.advance(Seconds(0.089));
    EXPECT_EQ(executor.pendingCount(), 0u);
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
    EXPECT_TRUE(model->results().isWaitingForAnswer());

    scheduler.advance(Seconds(0.001));
    settle();
    EXPECT_EQ(ranker.asked(), std::vector<std::string>{"qqqz"});
    EXPECT_EQ(model->results().ovix().kind(), "answered");
    EXPECT_FALSE(model->results().isWaitingForAnswer());
    // The answered rows replace the local ones; Notes is not even among the local commands.
    EXPECT_EQ(shownIDs(), std::vector<std::string>{"app.Notes"});
}

TEST_F(SearchModelTest, ARequestCancelledAfterItsDebounceSendsNothing) {
    auto& ranker = withAssistant();
    openInMac();
    model->setQuery("qqq");
    scheduler.advance(OvixQuestions::debounce);
    // After the debounce the request sits on the executor but has not run yet.
    ASSERT_EQ(executor.pendingCount(), 1u);
    // Clearing the query before the executor runs means rank is never called.
    model->setQuery("");
    settle();
    EXPECT_TRUE(ranker.asked().empty());
    EXPECT_EQ(model->results().ovix().kind(), "idle");
}

TEST_F(SearchModelTest, AnAnswerWhoseRequestWasCancelledIsNeitherShownNorCached) {
    auto& ranker = withAssistant();
    openInMac();
    ranker.answerWith(answer("qqq", {{app("Notes"), 0.9}}));
    model->setQuery("qqq");
    scheduler.advance(OvixQuestions::debounce);
    // rank runs and its result is posted to the main queue, but it is not delivered until
    // main.drain.
    executor.runAll();
    // The query changes between the answer being computed and delivered, so the delivery belongs
    // to a cancelled request.
    model->setQuery("ma");
    main.drain();
    EXPECT_EQ(model->results().ovix().kind(), "idle");
    EXPECT_EQ(shownIDs().front(), "app.Mail");

    model->setQuery("qqq");
    // "waiting" rather than "answered" shows the dropped answer never entered the cache.
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
}

TEST_F(SearchModelTest, ARepeatedQueryIsAnsweredFromTheCacheAndALongerOneShowsTheLastAnswerStale) {
    auto& ranker = withAssistant();
    openInMac();
    ranker.answerWith(answer("qqq", {{app("Notes"), 0.9}}));
    model->setQuery("qqq");
    answerPending();
    const auto* fresh = model->results().ovix().getIf<OvixState::Answered>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->cached);

    // "qqqq" extends the answered "qqq", so the old rows stay on screen while the new question
    // waits.
    model->setQuery("qqqq");
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
    EXPECT_EQ(shownIDs(), std::vector<std::string>{"app.Notes"});

    // Differs only in case and a trailing space, yet it hits the cache, and no timer is left
    // pending, so no question will be sent.
    model->setQuery("QQQ ");
    const auto* cached = model->results().ovix().getIf<OvixState::Answered>();
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->cached);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // Replacing the first letter no longer extends the answered text.
    model->setQuery("wqq");
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
    EXPECT_TRUE(shownIDs().empty());
    answerPending();
    // "qqqq" was never sent because the cache hit for "QQQ " replaced its pending question.
    EXPECT_EQ(ranker.asked(), (std::vector<std::string>{"qqq", "wqq"}));
}

TEST_F(SearchModelTest, AFailureShowsTheLocalRowsLogsPrivatelyAndForgetsTheLastAnswer) {
    auto& ranker = withAssistant();
    openInMac();
    ranker.answerWith(answer("mmm", {{app("Notes"), 0.9}}));
    // The "busy" code is what produces the rate-limit message checked below.
    ranker.failWith("mmma", "busy");
    model->setQuery("mmm");
    answerPending();
    // Clears the opening's log lines, so only the failure's line is counted.
    logs->clear();

    model->setQuery("mmma");
    // While waiting, the stale answer for "mmm" is still shown.
    ASSERT_EQ(shownIDs().front(), "app.Notes");
    answerPending();
    const auto* failed = model->results().ovix().getIf<OvixState::Failed>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, "Too many requests. Try again shortly.");
    for (const auto& id : shownIDs()) EXPECT_NE(id, "app.Notes");
    const auto lines = logs->lines();
    ASSERT_EQ(lines.size(), 1u);
    // A single error line, with the failure detail kept private.
    EXPECT_EQ(lines[0], (LogLine{LogLevel::error, "dev.mervato.kivo", "ovix", "No answer: <private>"}));

    // "mmmaa" extends "mmma", but the stale rows do not come back: the failure forgot the last
    // answer.
    model->setQuery("mmmaa");
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
    for (const auto& id : shownIDs()) EXPECT_NE(id, "app.Notes");
}

TEST_F(SearchModelTest, ACancellationErrorIsSilent) {
    auto& ranker = withAssistant();
    openInMac();
    // Scripted directly, bypassing answerWith and failWith.
    ranker.answers["qqq"] = [](const std::string&) -> SemanticResult { throw CancellationError(); };
    logs->clear();
    model->setQuery("qqq");
    answerPending();
    // A cancellation leaves the state at "waiting" and writes no log line, unlike a backend
    // failure.
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
    EXPECT_TRUE(logs->lines().empty());
}

TEST_F(SearchModelTest, TheMenusScopeWithoutARankerIsNeverAsked) {
    auto& ranker = withAssistant();
    openInMac();
    model->scopes().select(Scope::menus);
    model->setQuery("something long to ask");
    answerPending();
    EXPECT_TRUE(ranker.asked().empty());
    // A client exists here, yet the Menus scope still reports "not configured" and never sends the
    // question.
    EXPECT_EQ(model->results().ovix().text(), "not configured");
}
