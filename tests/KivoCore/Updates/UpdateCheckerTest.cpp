#include "KivoCore/Updates/UpdateChecker.h"

#include "KivoCore/Updates/UpdateError.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/ScriptedHttpClient.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

constexpr const char* feedURL = "https://updates.example/kivo/feed.xml";

std::string item(const std::string& version, const std::string& link = "https://updates.example/kivo/notes") {
    return "<item><title>Kivo " + version + "</title><link>" + link + "</link><kivo:version>" + version +
           "</kivo:version></item>";
}

std::string feed(const std::string& items) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:kivo="https://kivo.example/xml"><channel><title>Kivo</title>)" +
           items + "</channel></rss>";
}

struct UpdateCheckerTest : testing::Test {
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    std::vector<UpdateChecker::AvailableUpdate> announced;

    UpdateChecker make(const std::string& url = feedURL, const std::string& current = "1.4.0") {
        UpdateChecker checker(url, current, http);
        checker.onUpdateAvailable = [this](const UpdateChecker::AvailableUpdate& update) { announced.push_back(update); };
        return checker;
    }

    // The kind of UpdateError the check ends with; fails the test when it ends otherwise.
    std::optional<UpdateError::Kind> failureOf(UpdateChecker checker) {
        try {
            checker.checkForUpdates({});
            ADD_FAILURE() << "the check succeeded";
        } catch (const UpdateError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
};

TEST_F(UpdateCheckerTest, NewestReleaseAboveTheRunningVersionIsAnnounced) {
    http->enqueueBody(feed(item("1.5") + item("2.0", "https://updates.example/kivo/2.0") + item("1.10")));
    auto update = make().checkForUpdates({});

    ASSERT_TRUE(update);
    EXPECT_EQ(update->version.text(), "2.0");
    EXPECT_EQ(update->title, "Kivo 2.0");
    EXPECT_EQ(update->link, Url::parse("https://updates.example/kivo/2.0"));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], *update);

    auto requests = http->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].url.string(), feedURL);
}

TEST_F(UpdateCheckerTest, SameOrOlderReleaseAnnouncesNothing) {
    for (const char* newest : {"1.4.0", "1.4", "1.4.0.0", "1.3.9", "0.9"}) {
        SCOPED_TRACE(newest);
        http->enqueueBody(feed(item("1.2") + item(newest)));
        EXPECT_EQ(make().checkForUpdates({}), std::nullopt);
    }
    EXPECT_TRUE(announced.empty());
}

TEST_F(UpdateCheckerTest, VersionMayStandOnTheEnclosure) {
    http->enqueueBody(feed(R"(<item><title>Kivo 1.6</title>
        <enclosure url="https://updates.example/kivo-1.6.tar.gz" length="1" kivo:version="1.6"/></item>)"));
    auto update = make().checkForUpdates({});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->version.text(), "1.6");
}

TEST_F(UpdateCheckerTest, OnlyAnHttpsLinkIsKept) {
    for (const char* link : {"http://updates.example/notes", "javascript:alert(1)", "file:///etc/passwd", "notes"}) {
        SCOPED_TRACE(link);
        http->enqueueBody(feed(item("3.0", link)));
        auto update = make().checkForUpdates({});
        ASSERT_TRUE(update);
        EXPECT_EQ(update->link, std::nullopt);
    }
}

TEST_F(UpdateCheckerTest, MalformedFeedIsAnError) {
    struct Case {
        const char* name;
        std::string body;
    };
    for (const Case& row :
         {Case{"truncated", "<rss><channel><item>"}, Case{"notXml", "Service unavailable"},
          Case{"htmlPage", "<html><body><p>Moved</p></body></html>"}, Case{"noChannel", "<rss version=\"2.0\"/>"},
          Case{"itemsWithoutReadableVersion", feed("<item><title>Kivo</title></item>" + item("2.0beta"))},
          Case{"declaredEntity", R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY v "9.9">]>
               <rss><channel><item><version>&v;</version></item></channel></rss>)"},
          Case{"externalDtd", R"(<?xml version="1.0"?><!DOCTYPE rss SYSTEM "https://elsewhere.example/rss.dtd">)"
                                 "<rss><channel>" + item("5.0") + "</channel></rss>"}}) {
        SCOPED_TRACE(row.name);
        http->enqueueBody(row.body);
        EXPECT_EQ(failureOf(make()), UpdateError::Kind::malformedFeed);
    }
    EXPECT_TRUE(announced.empty());
}

TEST_F(UpdateCheckerTest, EmptyFeedMeansNoUpdate) {
    http->enqueueBody(feed(""));
    EXPECT_EQ(make().checkForUpdates({}), std::nullopt);
}

TEST_F(UpdateCheckerTest, FeedAddressThatIsNotHttpsIsRefusedWithoutSending) {
    for (const char* url : {"http://updates.example/feed.xml", "file:///srv/feed.xml", "updates.example/feed.xml", ""}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(failureOf(make(url)), UpdateError::Kind::feedNotHttps);
    }
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(UpdateCheckerTest, UnknownRunningVersionIsAnError) {
    EXPECT_EQ(failureOf(make(feedURL, "")), UpdateError::Kind::unknownCurrentVersion);
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(UpdateCheckerTest, ServerErrorsAndTransportFailuresAreReported) {
    http->enqueueBody("<html>not here</html>", 404);
    EXPECT_EQ(failureOf(make()), UpdateError::Kind::badStatus);

    http->enqueue(HttpError(HttpError::Kind::timedOut));
    try {
        make().checkForUpdates({});
        ADD_FAILURE() << "the check succeeded";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::timedOut);
    }
    EXPECT_TRUE(announced.empty());
}

TEST_F(UpdateCheckerTest, ExistsOnlyWhenTheBundleNamesAFeed) {
    const std::string feedKey(UpdateChecker::feedURLKey), versionKey(UpdateChecker::versionKey);
    EXPECT_EQ(UpdateChecker::fromBundle(MemoryBundle(DefaultsValue::Dictionary{{versionKey, "1.4"}}), http), nullptr);

    auto checker = UpdateChecker::fromBundle(MemoryBundle(DefaultsValue::Dictionary{{feedKey, feedURL}, {versionKey, "1.4"}}), http);
    ASSERT_NE(checker, nullptr);
    http->enqueueBody(feed(item("1.5")));
    EXPECT_TRUE(checker->checkForUpdates({}));

    // Any value makes an updater; one that is no address fails each check instead.
    auto odd = UpdateChecker::fromBundle(MemoryBundle(DefaultsValue::Dictionary{{feedKey, true}, {versionKey, "1.4"}}), http);
    ASSERT_NE(odd, nullptr);
    EXPECT_THROW(odd->checkForUpdates({}), UpdateError);
}

} // namespace
