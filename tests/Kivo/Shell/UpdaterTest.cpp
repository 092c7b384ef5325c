/*
 * Checks Updater, which exists only when the bundle names a feed, reads that feed on a worker, and
 * hands a Notice back on the main queue. The fixture replaces the executor, main queue, clock and
 * scheduler with manual versions, so each test moves a check through its stages by hand: queue it,
 * run the worker, then drain the main queue. ScriptedHttpClient answers requests from replies the
 * test queues and records what was asked. The tests cover the first and daily automatic checks,
 * which stay silent unless a new release appears, a user check that joins a running one, and
 * teardown cancelling pending work.
 */
#include "Kivo/Shell/Updater.h"

#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/ScriptedHttpClient.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using Kind = Updater::Notice::Kind;

// The feed and release addresses are never fetched; the scripted client answers every request.
constexpr const char* feedURL = "https://updates.example/kivo/feed.xml";
constexpr const char* releasePage = "https://updates.example/kivo/2.0";

// Builds a one-item RSS feed whose title, link and kivo:version element carry the given version;
// the updater compares that version with the bundle's 1.4.
std::string feed(const std::string& version) {
    return R"(<?xml version="1.0" encoding="utf-8"?><rss version="2.0" xmlns:kivo="https://kivo.example/xml">)"
           "<channel><title>Kivo</title><item><title>Kivo " +
           version + "</title><link>" + releasePage + "</link><kivo:version>" + version +
           "</kivo:version></item></channel></rss>";
}

class UpdaterTest : public ::testing::Test {
protected:
    // By default the bundle names the feed and version 1.4; every notice is collected so tests can
    // compare them, and a null updater is passed back untouched.
    std::unique_ptr<Updater> make(DefaultsValue::Dictionary info = {{"KivoUpdateFeedURL", feedURL},
                                                                     {"CFBundleShortVersionString", "1.4"}}) {
        auto updater = Updater::fromBundle(MemoryBundle(std::move(info)), http, {executor, main, scheduler});
        if (updater) updater->onNotice = [this](const Updater::Notice& notice) { notices.push_back(notice); };
        return updater;
    }

    // Lets queued checks run on their worker and their results come back to the main thread.
    void settle() {
        // Repeats until neither stage has work, since a worker task posts to the main queue and a
        // main task may queue more work.
        while (executor.runAll() + main.drain() > 0) {
        }
    }

    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    ManualExecutor executor;
    ManualMainQueue main;
    ManualClock clock;
    // The scheduler fires its tasks only as the manual clock is advanced.
    ManualScheduler scheduler{clock};
    std::vector<Updater::Notice> notices;
};

TEST_F(UpdaterTest, ExistsOnlyWhenTheBundleNamesAFeed) {
    EXPECT_EQ(make({{"CFBundleShortVersionString", "1.4"}}), nullptr);
    EXPECT_NE(make(), nullptr);
    // Any value under the key makes an updater; a check then says what is wrong with it.
    auto odd = make({{"KivoUpdateFeedURL", 7}, {"CFBundleShortVersionString", "1.4"}});
    ASSERT_NE(odd, nullptr);
    odd->checkForUpdates();
    settle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, Kind::failed);
    // A non-string feed value fails before any request is made.
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(UpdaterTest, UserCheckReadsTheFeedOffTheMainThreadAndTellsOfANewerVersion) {
    auto updater = make();
    http->enqueueBody(feed("2.0"));
    updater->checkForUpdates();

    // Right after the call the check is queued at utility priority but has not fetched yet; runAll
    // does the fetch, and only main.drain delivers the notice.
    EXPECT_TRUE(updater->isChecking());
    EXPECT_EQ(executor.nextPriority(), TaskPriority::utility);
    EXPECT_TRUE(http->requests().empty());
    executor.runAll();
    EXPECT_EQ(http->requests().size(), 1u);
    EXPECT_TRUE(notices.empty());
    main.drain();

    // The notice carries kind, title, message, the release link from the feed, and userInitiated
    // true for a user check.
    const Updater::Notice expected{Kind::updateAvailable, "A new version of Kivo is available",
                                   "Kivo 2.0 is available. You have 1.4.", Url::parse(releasePage), true};
    EXPECT_EQ(notices, std::vector<Updater::Notice>{expected});
    EXPECT_FALSE(updater->isChecking());
}

// Equal and older feed versions (1.4, 1.3.9) both count as up to date; failures name the status
// code, an unreadable feed or a network error, and none carries a link.
TEST_F(UpdaterTest, UserCheckTellsEveryOutcome) {
    const struct {
        const char* name;
        std::function<void(ScriptedHttpClient&)> script;
        Kind kind;
        std::string title;
        std::string message;
    } rows[] = {
        {"UpToDate", [](ScriptedHttpClient& h) { h.enqueueBody(feed("1.4")); }, Kind::upToDate, "You’re up to date",
         "Kivo 1.4 is the newest version available."},
        {"OlderInFeed", [](ScriptedHttpClient& h) { h.enqueueBody(feed("1.3.9")); }, Kind::upToDate,
         "You’re up to date", "Kivo 1.4 is the newest version available."},
        {"ServerError", [](ScriptedHttpClient& h) { h.enqueueBody("", 500); }, Kind::failed,
         "Couldn’t check for updates", "The update feed could not be read (the server answered 500)."},
        {"NotAFeed", [](ScriptedHttpClient& h) { h.enqueueBody("<html/>"); }, Kind::failed,
         "Couldn’t check for updates", "The update feed could not be understood."},
        {"Unreachable", [](ScriptedHttpClient& h) { h.enqueue(HttpError(HttpError::Kind::network, "refused")); },
         Kind::failed, "Couldn’t check for updates", "The server could not be reached."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        auto updater = make();
        row.script(*http);
        updater->checkForUpdates();
        settle();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], (Updater::Notice{row.kind, row.title, row.message, std::nullopt, true}));
    }
}

TEST_F(UpdaterTest, ChecksOnItsOwnAfterLaunchAndThenDaily) {
    auto updater = make();
    updater->start();
    // One second short of firstCheckDelay nothing is queued; the last second queues exactly one
    // check.
    scheduler.advance(Updater::firstCheckDelay - Seconds(1));
    EXPECT_EQ(executor.pendingCount(), 0u);
    http->enqueueBody(feed("1.4"));
    scheduler.advance(Seconds(1));
    EXPECT_EQ(executor.pendingCount(), 1u);
    settle();

    // The next check falls one checkInterval after the first, with nothing queued a second
    // earlier.
    scheduler.advance(Updater::checkInterval - Seconds(1));
    EXPECT_EQ(executor.pendingCount(), 0u);
    http->enqueueBody(feed("1.4"));
    scheduler.advance(Seconds(1));
    settle();
    EXPECT_EQ(http->requests().size(), 2u);
}

// A timeout and a 503 on automatic checks produce no notice; a newer version does, marked as not
// user-initiated.
TEST_F(UpdaterTest, CheckOnItsOwnIsQuietUnlessItFindsSomethingNew) {
    auto updater = make();
    updater->start();
    const auto nextCheck = [&] {
        scheduler.advance(Updater::checkInterval);
        settle();
    };
    http->enqueueBody(feed("1.4"));
    scheduler.advance(Updater::firstCheckDelay);
    settle();
    http->enqueue(HttpError(HttpError::Kind::timedOut));
    nextCheck();
    http->enqueueBody("", 503);
    nextCheck();
    EXPECT_TRUE(notices.empty());

    http->enqueueBody(feed("2.0"));
    nextCheck();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, Kind::updateAvailable);
    EXPECT_FALSE(notices[0].userInitiated);

    // The same release is not announced again every day, but the user's own check tells of it.
    http->enqueueBody(feed("2.0"));
    nextCheck();
    EXPECT_EQ(notices.size(), 1u);
    http->enqueueBody(feed("2.0"));
    updater->checkForUpdates();
    settle();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[1].userInitiated);
    // A release newer than the one already announced is announced on its own.
    http->enqueueBody(feed("2.1"));
    nextCheck();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2].message, "Kivo 2.1 is available. You have 1.4.");
}

TEST_F(UpdaterTest, UserCheckDuringARunningCheckIsToldThatCheck) {
    auto updater = make();
    updater->start();
    scheduler.advance(Updater::firstCheckDelay);
    ASSERT_TRUE(updater->isChecking());
    // A user check during an automatic one queues no second task; the single fetch's failed notice
    // is marked user-initiated, so the user hears that check's outcome.
    updater->checkForUpdates();
    EXPECT_EQ(executor.pendingCount(), 1u);

    http->enqueue(HttpError(HttpError::Kind::tls));
    settle();
    EXPECT_EQ(http->requests().size(), 1u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, Kind::failed);
    EXPECT_TRUE(notices[0].userInitiated);
}

TEST_F(UpdaterTest, EndingTheUpdaterDropsItsCheckAndSchedule) {
    auto updater = make();
    updater->start();
    updater->checkForUpdates();
    // Destroying the updater empties the scheduler and leaves its queued check with no request to
    // make.
    updater.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    settle();
    EXPECT_TRUE(http->requests().empty());

    // A check that finished its reading as the updater went away reports to nobody.
    updater = make();
    http->enqueueBody(feed("2.0"));
    updater->checkForUpdates();
    executor.runAll();
    updater.reset();
    // The finished check still posts its result to the main queue, but it reaches no collected
    // notice.
    EXPECT_EQ(main.drain(), 1u);
    EXPECT_TRUE(notices.empty());
}

} // namespace
} // namespace kivo
