#include "KivoClipboard/ClipboardCategory.h"
#include "KivoClipboard/ClipboardTag.h"
#include "KivoClipboard/ClipboardTagList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;
using Key = ClipboardTag::Key;

TEST(ClipboardTag, KeysReadOnlyTheirRawValues) {
    const std::pair<Key, const char*> rows[] = {
        {Key::category, "category"}, {Key::app, "app"},           {Key::bundle, "bundle"},         {Key::source, "source"},
        {Key::site, "site"},         {Key::linkSite, "link-site"}, {Key::fileExtension, "extension"},
    };
    for (const auto& [key, raw] : rows) {
        EXPECT_EQ(rawValue(key), raw);
        EXPECT_EQ(fromRaw<Key>(raw), key);
    }
    for (const char* other : {"linkSite", "fileExtension", "Category", ""}) EXPECT_EQ(fromRaw<Key>(other), std::nullopt) << other;
}

TEST(ClipboardTag, TextFormAndEqualityAreKeyAndValue) {
    EXPECT_EQ((ClipboardTag{Key::category, "json"}).description(), "category:json");
    EXPECT_EQ((ClipboardTag{Key::linkSite, "example.com"}).description(), "link-site:example.com");
    EXPECT_EQ((ClipboardTag{Key::app, ""}).description(), "app:");

    const ClipboardTag a{Key::category, "text"}, sameAsA{Key::category, std::string("te") + "xt"}, app{Key::app, "text"};
    EXPECT_EQ(a, sameAsA);
    EXPECT_EQ(std::hash<ClipboardTag>{}(a), std::hash<ClipboardTag>{}(sameAsA));
    EXPECT_NE(a, app);
}

TEST(ClipboardCategory, TwentyThreeCategoriesWithTheirSearchWords) {
    ASSERT_EQ(allClipboardCategories.size(), 23u);
    std::vector<std::string> raws;
    for (auto category : allClipboardCategories) {
        raws.emplace_back(rawValue(category));
        EXPECT_EQ(fromRaw<ClipboardCategory>(rawValue(category)), category);
        ASSERT_FALSE(searchWords(category).empty());
    }
    EXPECT_EQ(raws, (std::vector<std::string>{"text", "link", "image", "file", "web", "email", "phone", "address",
                                              "date", "number", "color", "path", "token", "json", "code", "markdown",
                                              "folder", "application", "pdf", "video", "audio", "archive", "document"}));
    auto words = [](ClipboardCategory c) {
        auto span = searchWords(c);
        return std::vector<std::string>(span.begin(), span.end());
    };
    EXPECT_EQ(words(ClipboardCategory::phone), (std::vector<std::string>{"phone", "number"}));
    EXPECT_EQ(words(ClipboardCategory::application), (std::vector<std::string>{"app", "application"}));
    EXPECT_EQ(words(ClipboardCategory::color), (std::vector<std::string>{"color", "colour"}));
    for (const char* other : {"app", "Text", "JSON", "url"}) EXPECT_EQ(fromRaw<ClipboardCategory>(other), std::nullopt) << other;
}

TEST(ClipboardTagList, WritesCompactJsonWithEscapedSlashes) {
    struct Row {
        const char* name;
        std::vector<ClipboardTag> tags;
        std::string json;
    };
    const Row rows[] = {
        {"empty", {}, "[]"},
        {"category and link site",
         {{Key::category, "json"}, {Key::linkSite, "example.com"}},
         R"([{"key":"category","value":"json"},{"key":"link-site","value":"example.com"}])"},
        {"source URL", {{Key::source, "https://a.example/x/y"}}, R"([{"key":"source","value":"https:\/\/a.example\/x\/y"}])"},
        {"quotes, controls, non-ASCII",
         {{Key::app, "Say \"hi\"\\\n\t\x01 Grüße"}},
         "[{\"key\":\"app\",\"value\":\"Say \\\"hi\\\"\\\\\\n\\t\\u0001 Grüße\"}]"},
    };
    for (const Row& row : rows) {
        const std::string json = ClipboardTagList::encoded(row.tags);
        EXPECT_EQ(json, row.json) << row.name;
        EXPECT_EQ(ClipboardTagList::decoded(json), row.tags) << row.name;
    }
    // Stored sizes count these bytes: each "/" takes two.
    EXPECT_EQ(ClipboardTagList::encoded({{Key::source, "https://a.example/x/y"}}).size(), 54u);
}

TEST(ClipboardTagList, ReadingIsStrict) {
    EXPECT_EQ(ClipboardTagList::decoded(R"([{"value":"x","key":"site","extra":[1,2]}])"),
              (std::vector<ClipboardTag>{{Key::site, "x"}}));
    EXPECT_EQ(ClipboardTagList::decoded(R"( [ ] )"), std::vector<ClipboardTag>{});
    for (const char* bad : {
             R"([{"key":"linkSite","value":"a.com"}])",
             R"([{"key":"category"}])",
             R"([{"key":"category","value":3}])",
             R"([{"key":1,"value":"x"}])",
             R"({"key":"category","value":"text"})",
             R"([{"key":"category","value":"text"},"x"])",
             R"([{"key":"category","value":"text"}] trailing)",
             R"([{"key":"Category","value":"text"}])",
             "",
             "[\"\xff\"]",
         }) {
        EXPECT_EQ(ClipboardTagList::decoded(bad), std::nullopt) << bad;
    }
}
