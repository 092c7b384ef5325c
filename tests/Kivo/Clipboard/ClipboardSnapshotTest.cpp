#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardSnapshot.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/PropertyList.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

constexpr std::int64_t MiB = 1'048'576;
const ClipboardSnapshot::Date now{std::chrono::seconds(1'700'000'000)};

PasteboardItem item(std::initializer_list<std::pair<std::string, Bytes>> representations) {
    PasteboardItem result;
    for (const auto& [type, data] : representations) result.representations.push_back({type, data});
    return result;
}
std::pair<std::string, Bytes> rep(std::string type, std::string_view data) { return {std::move(type), bytesOf(data)}; }
std::pair<std::string, Bytes> sized(std::string type, std::int64_t size) {
    return {std::move(type), Bytes(static_cast<std::size_t>(size), 'x')};
}
std::pair<std::string, Bytes> fileRep(const std::string& path) { return rep("public.file-url", Url::fileURL(path).string()); }

class SnapshotTest : public ::testing::Test {
protected:
    SnapshotTest() { preferences.setEnabled(true); }

    std::optional<ClipboardSnapshot> take(std::vector<PasteboardItem> items, std::string appID = "gedit") {
        board.copy(std::move(items));
        return ClipboardSnapshot::take(board, appID, "Editor", preferences, now);
    }

    MemoryUserDefaults defaults;
    ClipboardPreferences preferences{defaults};
    MemoryPasteboard board;
};

TEST_F(SnapshotTest, SkippedChanges) {
    struct Case {
        const char* name;
        std::vector<PasteboardItem> items;
        std::string appID = "gedit";
    };
    const std::vector<Case> cases{
        {"concealed", {item({rep("public.utf8-plain-text", "hunter2"), rep("org.nspasteboard.ConcealedType", "")})}},
        {"our own write", {item({rep("public.utf8-plain-text", "x"), rep("com.corvane.kivo.clipboard-write", "1")})}},
        {"transient on a later item", {item({rep("public.utf8-plain-text", "x")}), item({rep("org.nspasteboard.TransientType", "")})}},
        {"excluded front app", {item({rep("public.utf8-plain-text", "x")})}, "keepassxc"},
        {"excluded source", {item({rep("public.utf8-plain-text", "x"), rep("org.nspasteboard.source", "com.bitwarden.desktop")})}},
        {"no items", {}},
        {"whitespace only", {item({rep("public.utf8-plain-text", " \n\t ")})}},
        {"only types outside both lists", {item({rep("com.adobe.pdf", "%PDF")})}},
        {"an image and a text item", {item({rep("public.png", "P")}), item({rep("public.utf8-plain-text", "t")})}},
        {"text type without any text", {item({rep("public.html", "<b>x</b>")})}},
        {"a file reference that is no file URL", {item({rep("public.file-url", "https://example.com/a")})}},
    };
    for (const auto& c : cases) EXPECT_FALSE(take(c.items, c.appID)) << c.name;
}

TEST_F(SnapshotTest, RecordingOffAndCategoriesSwitchedOffSkip) {
    preferences.setEnabled(false);
    EXPECT_FALSE(take({item({rep("public.utf8-plain-text", "x")})}));
    preferences.setEnabled(true);
    preferences.setSaveText(false);
    EXPECT_FALSE(take({item({rep("public.utf8-plain-text", "x")})}));
    EXPECT_TRUE(take({item({rep("public.png", "P")})}));
    preferences.setSaveImages(false);
    EXPECT_FALSE(take({item({rep("public.png", "P")})}));
    preferences.setSaveFiles(false);
    preferences.setSaveText(true);
    EXPECT_FALSE(take({item({fileRep("/tmp/a.txt"), rep("public.utf8-plain-text", "/tmp/a.txt")})}))
        << "a file copy does not fall back to its text";
}

TEST_F(SnapshotTest, BudgetsPassAtTheLimitAndSkipOneByteAbove) {
    struct Case {
        const char* name;
        std::vector<PasteboardItem> items;
        bool kept;
    };
    const std::vector<Case> cases{
        {"one text format of 1 MiB", {item({sized("public.utf8-plain-text", MiB)})}, true},
        {"one text format of 1 MiB + 1", {item({sized("public.utf8-plain-text", MiB + 1)})}, false},
        {"32 MiB in all", {item({sized("public.png", 16 * MiB)}), item({sized("public.png", 16 * MiB)})}, true},
        {"32 MiB + 1 in all", {item({sized("public.png", 16 * MiB)}), item({sized("public.png", 16 * MiB + 1)})}, false},
        {"types outside the lists do not count", {item({sized("public.utf8-plain-text", 10), sized("com.adobe.pdf", 40 * MiB)})}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(take(c.items).has_value(), c.kept) << c.name;
}

TEST_F(SnapshotTest, TextKindsAndTheKeptRepresentations) {
    struct Case {
        const char* name;
        std::string text;
        ClipboardKind kind;
    } cases[] = {
        {"address with blanks around", "  https://example.com/a \n", ClipboardKind::link},
        {"mail", "mailto:someone@example.com", ClipboardKind::link},
        {"blank inside", "https://example.com/a b", ClipboardKind::text},
        {"other scheme", "ftp://example.com", ClipboardKind::text},
        {"plain words", "hello world", ClipboardKind::text},
    };
    for (const auto& c : cases) {
        const auto snapshot = take({item({rep("public.utf8-plain-text", c.text)})});
        ASSERT_TRUE(snapshot) << c.name;
        EXPECT_EQ(snapshot->kind, c.kind) << c.name;
        EXPECT_EQ(snapshot->text, c.text) << c.name << ": text is kept untrimmed";
    }

    const auto rich = take({item({rep("public.html", "<i>hi</i>"), rep("public.rtf", "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Hello \\b world\\b0\\par}"),
                                  rep("public.utf8-plain-text", "Hello world"), rep("com.adobe.pdf", "%PDF")})});
    ASSERT_TRUE(rich);
    std::vector<std::string> types;
    for (const auto& r : rich->payload.items.at(0)) types.push_back(r.type);
    EXPECT_EQ(types, (std::vector<std::string>{"public.utf8-plain-text", "public.rtf", "public.html"})) << "candidate order";

    const auto rtfOnly = take({item({rep("public.rtf", "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Caf\\'e9 \\u8364?\\par}")})});
    ASSERT_TRUE(rtfOnly);
    EXPECT_EQ(rtfOnly->text, "Café €\n");
    EXPECT_EQ(rtfOnly->payload.items.at(0).back(), (ClipboardPayload::Representation{"public.utf8-plain-text", bytesOf("Café €\n")}));

    const auto two = take({item({rep("public.utf8-plain-text", "a")}), item({rep("public.url", "https://x.org")})});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->text, "a\nhttps://x.org");
    EXPECT_EQ(two->kind, ClipboardKind::text);
    EXPECT_EQ(two->appID, "gedit");
    EXPECT_EQ(two->date, now);
}

TEST_F(SnapshotTest, ImagesKeepImageTypesInListOrderAndTheirSourcePage) {
    const auto snapshot = take({item({rep("public.tiff", "T"), rep("public.png", "P"), rep("public.utf8-plain-text", "alt"),
                                      rep("org.chromium.source-url", "https://site.example/page")})});
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->kind, ClipboardKind::image);
    EXPECT_EQ(snapshot->text, "");
    ASSERT_EQ(snapshot->payload.items.at(0).size(), 2u);
    EXPECT_EQ(snapshot->payload.items[0][0].type, "public.png");
    EXPECT_EQ(snapshot->payload.items[0][1].type, "public.tiff");
    EXPECT_EQ(snapshot->sourceURL, Url::parse("https://site.example/page"));
}

TEST_F(SnapshotTest, FileCopiesBecomeOneFileItemPerURL) {
    const auto snapshot = take({item({fileRep("/home/u/a b.txt"), rep("public.utf8-plain-text", "a b.txt")}),
                                item({fileRep("/home/u/c.pdf")})});
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->kind, ClipboardKind::file);
    EXPECT_EQ(snapshot->text, "/home/u/a b.txt\n/home/u/c.pdf");
    EXPECT_EQ(snapshot->payload, ClipboardPayload::files({Url::fileURL("/home/u/a b.txt"), Url::fileURL("/home/u/c.pdf")}));
}

TEST_F(SnapshotTest, RemoteCopiesAreAttributedToTheRemoteAppAndMayArriveAsJpegFiles) {
    const auto remoteText = take({item({rep("public.utf8-plain-text", "x"), rep("com.apple.is-remote-clipboard", "")})});
    ASSERT_TRUE(remoteText);
    EXPECT_EQ(remoteText->appID, "com.apple.finder.Open-iCloudDrive");
    EXPECT_EQ(remoteText->appName, "iCloud");

    const auto jpegs = take({item({fileRep("/tmp/A.JPG"), rep("com.apple.is-remote-clipboard", "")}), item({fileRep("/tmp/b.jpeg")})});
    ASSERT_TRUE(jpegs);
    EXPECT_EQ(jpegs->kind, ClipboardKind::image);
    EXPECT_TRUE(jpegs->payload.items.empty());
    EXPECT_EQ(jpegs->imageFiles, (std::vector<Url>{Url::fileURL("/tmp/A.JPG"), Url::fileURL("/tmp/b.jpeg")}));

    EXPECT_FALSE(take({item({fileRep("/tmp/a.jpg"), rep("com.apple.is-remote-clipboard", "")}), item({fileRep("/tmp/b.png")})}))
        << "every file must be a local JPEG";
    const auto pngFirst = take({item({fileRep("/tmp/a.png"), rep("com.apple.is-remote-clipboard", "")})});
    ASSERT_TRUE(pngFirst);
    EXPECT_EQ(pngFirst->kind, ClipboardKind::file) << "the file route decides";

    preferences.setExcludedApps({{"com.apple.finder.Open-iCloudDrive", "iCloud"}});
    EXPECT_FALSE(take({item({rep("public.utf8-plain-text", "x"), rep("com.apple.is-remote-clipboard", "")})}));
}

TEST(ClipboardSnapshotSource, WebAddressesAndTheWebArchivePage) {
    EXPECT_EQ(ClipboardSnapshot::webURL("HTTPS://a.example/x"), Url::parse("HTTPS://a.example/x"));
    EXPECT_FALSE(ClipboardSnapshot::webURL("mailto:a@b.c"));
    EXPECT_FALSE(ClipboardSnapshot::webURL("not a url"));

    ClipboardSnapshot snapshot;
    snapshot.webArchive = PropertyList::binary(DefaultsValue::Dictionary{
        {"WebMainResource", DefaultsValue::Dictionary{{"WebResourceURL", "https://archived.example/"}}}});
    EXPECT_EQ(ClipboardSnapshot::sourceURLOf(snapshot), Url::parse("https://archived.example/"));
    snapshot.sourceURL = Url::parse("https://own.example/");
    EXPECT_EQ(ClipboardSnapshot::sourceURLOf(snapshot), Url::parse("https://own.example/"));
    snapshot.sourceURL.reset();
    snapshot.webArchive = bytesOf("not a plist");
    EXPECT_FALSE(ClipboardSnapshot::sourceURLOf(snapshot));
    snapshot.webArchive = PropertyList::binary(DefaultsValue::Dictionary{{"WebMainResource", "wrong type"}});
    EXPECT_FALSE(ClipboardSnapshot::sourceURLOf(snapshot));
}

} // namespace
