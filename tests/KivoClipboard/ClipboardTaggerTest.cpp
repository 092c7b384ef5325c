#include "KivoClipboard/ClipboardTagger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;
using Category = ClipboardCategory;
using Key = ClipboardTag::Key;

namespace {

// Answers one scripted match for every text and counts how often it was asked.
class ScriptedDetector : public DataDetector {
public:
    explicit ScriptedDetector(std::optional<DataDetectorMatch> match) : match_(match) {}
    std::optional<DataDetectorMatch> firstMatch(std::string_view) const override {
        ++calls;
        return match_;
    }
    mutable int calls = 0;

private:
    std::optional<DataDetectorMatch> match_;
};

Url url(const char* text) { return *Url::parse(text); }

std::vector<std::string> descriptions(const std::vector<ClipboardTag>& tags) {
    std::vector<std::string> result;
    for (const auto& tag : tags) result.push_back(tag.description());
    return result;
}

std::string lines(int codeLines, int total) {
    std::string text;
    for (int i = 0; i < total; ++i) text += (i < codeLines ? "x = compute(" + std::to_string(i) + ");" : "plain words here") + std::string("\n");
    return text;
}

} // namespace

TEST(ClipboardTagger, TextCategoriesFollowTheRuleOrder) {
    const ScriptedDetector none(std::nullopt);
    struct Case {
        std::string text;
        std::vector<Category> expected;
    };
    const std::vector<Case> cases{
        {"  \n\t ", {}},
        {"{\"a\": 1}", {Category::json}},
        {"[1, 2,\n 3]", {Category::json}},
        {"{not json}", {}},
        // A single unbroken value with a letter and a digit is claimed by the value rules first.
        {"{\"key\":\"value12345\"}", {Category::token}},
        {"#FFF", {Category::color}},
        {"#a1b2c3d4", {Category::color}},
        {"rgba(0,0,0,0.5)", {Category::color}},
        {"#GGG", {}},
        {"+1,000.50", {Category::number}},
        {"1e5", {}},
        {"/usr/bin", {Category::path}},
        {"~/Documents", {Category::path}},
        {"//server/share", {}},
        {"ada@example.com", {Category::email}},
        {"'ada@example.com'", {}},  // the quotes stay for the e-mail rule
        // Key formats without a digit, so only the key rule can claim them.
        {"ghp_abcdefghijklmnop", {Category::token}},
        {"'sk_test_abcdefghijklmnop'", {Category::token}},  // quotes are removed for the key rule
        {"AKIAABCDEFGHIJKLMNOP", {Category::token}},
        {"xyz_abcdefghijklmnop", {}},
        {"ghp_abcdefghijklmnop extra", {}},
        {"d41d8cd98f00b204e980", {Category::token}},               // 20 characters, letters and digits
        {"d41d8cd98f00 b204e980", {}},
        {"https://example.com/abcdefghij1234567890", {}},
        {"abcdefghijklmnopqrstuvwxyz", {}},                        // no digit
        {lines(2, 2), {Category::code}},
        {lines(2, 10), {}},                                         // 0.2 is below 0.3
        {lines(2, 6), {Category::code}},                            // 0.33
        {"# Title\n- one\n- two", {Category::markdown}},
        {"A **bold** claim\nand a [link](https://x.y)", {Category::markdown}},
        {"# Title only\nplain", {}},
        {"let a = 1;\nlet b = 2;\n- item\n- item", {Category::code}},  // code wins over markdown
        {"fn main() {\n    body\n}", {Category::code}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardTagger::textCategories(c.text, none), c.expected) << c.text;
}

TEST(ClipboardTagger, DetectorMatchCountsOnlyWhenItCoversEightyPercent) {
    using Type = DataDetectorMatch::Type;
    struct Case {
        std::string text;
        std::optional<DataDetectorMatch> match;
        std::vector<Category> expected;
    };
    const std::vector<Case> cases{
        {"ten chars!", DataDetectorMatch{Type::date, 0, 8}, {Category::date}},
        {"ten chars!", DataDetectorMatch{Type::date, 2, 7}, {}},
        {"ten chars!", DataDetectorMatch{Type::phoneNumber, 0, 10}, {Category::phone}},
        {"ten chars!", DataDetectorMatch{Type::address, 0, 9}, {Category::address}},
        {"ten chars!", DataDetectorMatch{Type::other, 0, 10}, {}},
        // Lengths are UTF-16 units: "é" is one unit, the emoji two.
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xC3\xA9", DataDetectorMatch{Type::date, 0, 4}, {Category::date}},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xC3\xA9", DataDetectorMatch{Type::date, 0, 3}, {}},
        // A short match leaves the text to the token rule.
        {"abcdefghij0123456789", DataDetectorMatch{Type::date, 0, 4}, {Category::token}},
    };
    for (const auto& c : cases) {
        const ScriptedDetector detector(c.match);
        EXPECT_EQ(ClipboardTagger::textCategories(c.text, detector), c.expected) << c.text;
    }

    // Earlier rules win without asking the detector; multi-line texts never reach it.
    const ScriptedDetector always(DataDetectorMatch{Type::date, 0, 100});
    EXPECT_EQ(ClipboardTagger::textCategories("2024", always), std::vector{Category::number});
    EXPECT_EQ(ClipboardTagger::textCategories("one\ntwo", always), std::vector<Category>{});
    EXPECT_EQ(always.calls, 0);
}

TEST(ClipboardTagger, OwnDetectorFindsDatesPhonesAndAddresses) {
    struct Case {
        std::string text;
        std::vector<Category> expected;
    };
    const std::vector<Case> cases{
        {"2024-03-05", {Category::date}},
        {"March 5, 2024", {Category::date}},
        {"Tue, 5 March 2024 at 10:30", {Category::date}},
        {"tomorrow at 9am", {Category::date}},
        {"+1 (555) 123-4567", {Category::phone}},
        {"030 1234 5678", {Category::phone}},
        {"1 Infinite Loop, Cupertino, CA 95014", {Category::address}},
        {"221B Baker Street, London", {Category::address}},
        {"Hauptstraße 5, 10115 Berlin", {Category::address}},
        {"call me on March 5 about the thing we said", {}},  // the date covers far too little
        {"12-34", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardTagger::textCategories(c.text), c.expected) << c.text;
}

TEST(ClipboardTagger, TagsOfCopies) {
    const ScriptedDetector none(std::nullopt);
    struct Case {
        const char* name;
        ClipboardKind kind;
        std::string text;
        std::string appName, appID;
        std::optional<Url> source;
        std::vector<Url> files;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"json", ClipboardKind::text, "{\"a\": [1, 2]}", "", "", std::nullopt, {}, {"category:text", "category:json"}},
        {"browser text", ClipboardKind::text, "hello there", "Browser", "org.example.browser",
         url("https://www.example.org/page?q=1"), {},
         {"category:text", "category:web", "app:Browser", "bundle:org.example.browser", "site:example.org",
          "source:https://www.example.org/page?q=1"}},
        {"source without host", ClipboardKind::text, "hello", "", "", url("file:///tmp/page.html"), {}, {"category:text"}},
        {"keys page value", ClipboardKind::text, "'a1b2c3d4'", "", "", url("https://dash.example.com/settings/api-keys"),
         {}, {"category:text", "category:web", "category:token", "site:dash.example.com", "source:https://dash.example.com/settings/api-keys"}},
        {"keys page, two words", ClipboardKind::text, "a1b2 c3d4e5", "", "", url("https://x.io/account?tab=token"), {},
         {"category:text", "category:web", "site:x.io", "source:https://x.io/account?tab=token"}},
        {"mailto", ClipboardKind::link, " MAILTO:ada@example.com ", "", "", std::nullopt, {}, {"category:link", "category:email"}},
        {"web link", ClipboardKind::link, "https://www.kivo.dev/docs", "", "", std::nullopt, {},
         {"category:link", "link-site:kivo.dev"}},
        {"image", ClipboardKind::image, "", "Viewer", "", std::nullopt, {}, {"category:image", "app:Viewer"}},
        {"pdfs", ClipboardKind::file, "", "", "", std::nullopt,
         {Url::fileURL("/tmp/A.PDF"), Url::fileURL("/tmp/b.pdf")}, {"category:file", "category:pdf", "extension:pdf"}},
        {"folder and app", ClipboardKind::file, "", "", "", std::nullopt,
         {Url::fileURL("/home/u/Photos", true), Url::fileURL("/opt/Tool.app", true), Url::fileURL("/tmp/notes")},
         {"category:file", "category:folder", "category:application", "extension:app"}},
        {"kinds of files", ClipboardKind::file, "", "", "", std::nullopt,
         {Url::fileURL("/a.mov"), Url::fileURL("/b.flac"), Url::fileURL("/c.tar.gz"), Url::fileURL("/d.rs"),
          Url::fileURL("/e.docx"), Url::fileURL("/f.xyz")},
         {"category:file", "category:video", "category:audio", "category:archive", "category:code",
          "category:document", "extension:mov", "extension:flac", "extension:gz", "extension:rs", "extension:docx",
          "extension:xyz"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(descriptions(ClipboardTagger::tags(c.kind, c.text, c.appName, c.appID, c.source, c.files, none)),
                  c.expected)
            << c.name;
}

TEST(ClipboardTagger, KeysPageLooksAtPathAndQuery) {
    EXPECT_TRUE(ClipboardTagger::isKeysPage(url("https://x.io/Settings/API_Keys")));
    EXPECT_TRUE(ClipboardTagger::isKeysPage(url("https://x.io/?view=credentials")));
    EXPECT_TRUE(ClipboardTagger::isKeysPage(url("https://x.io/user/password-reset")));
    EXPECT_FALSE(ClipboardTagger::isKeysPage(url("https://token.example.com/home")));  // the host does not count
    EXPECT_FALSE(ClipboardTagger::isKeysPage(url("https://x.io/help#token")));   // nor the fragment
}
