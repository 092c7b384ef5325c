// From what a desktop program offers to what the history records: the formats the reader keeps of a
// copy, and the copy, page and tags they give.
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardPreparation.h"
#include "Kivo/Clipboard/ClipboardSnapshot.h"
#include "KivoClipboard/ClipboardTagger.h"
#include "Platform/Linux/X11/ClipboardMimeTypes.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace kivo;

namespace {

using Format = ClipboardReaderFrame::Format;
constexpr std::size_t MB = 1'000'000;

Bytes utf16(std::string_view ascii) {
    Bytes out;
    for (char c : ascii) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
    return out;
}

class DesktopCopyTest : public ::testing::Test {
protected:
    DesktopCopyTest() { preferences.setEnabled(true); }

    // Reads the offered formats as the reader does, noting which ones the owner was asked for.
    std::vector<Format> read(const std::vector<std::pair<std::string, Bytes>>& offered) {
        std::vector<std::string> types;
        for (const auto& [type, data] : offered) types.push_back(type);
        asked.clear();
        const auto kept = ClipboardMimeTypes::read(types, [&](const std::string& type) -> std::optional<Bytes> {
            asked.push_back(type);
            return std::ranges::find(offered, type, &std::pair<std::string, Bytes>::first)->second;
        });
        EXPECT_TRUE(kept);
        return kept.value_or(std::vector<Format>{});
    }

    std::optional<ClipboardSnapshot> record(const std::vector<Format>& formats) {
        board.copy(ClipboardMimeTypes::items(formats));
        return ClipboardSnapshot::take(board, "firefox", "Firefox", preferences,
                                       ClipboardSnapshot::Date{std::chrono::seconds(1'700'000'000)});
    }

    MemoryUserDefaults defaults;
    ClipboardPreferences preferences{defaults};
    MemoryPasteboard board;
    std::vector<std::string> asked;
};

// Three large images used to make a frame the app refused; it killed the reader, whose successor read
// the same copy again, forever.
TEST_F(DesktopCopyTest, ImagesPastTheCopyBudgetStopTheReadAndAreRefusedOnce) {
    const auto formats = read({{"text/plain", bytesOf("caption")},
                               {"image/png", Bytes(30 * MB, 1)},
                               {"image/tiff", Bytes(30 * MB, 2)},
                               {"image/jpeg", Bytes(30 * MB, 3)}});
    EXPECT_EQ(asked, (std::vector<std::string>{"text/plain", "image/png", "image/tiff"})) << "nothing read past the budget";
    std::size_t images = 0;
    for (const auto& format : formats)
        if (format.mimeType.starts_with("image/")) images += format.data.size();
    EXPECT_EQ(images, std::size_t{ClipboardSnapshot::copyBudget + 1});

    ClipboardReaderFrame frame;
    frame.formats = formats;
    Bytes stream = frame.encoded();
    EXPECT_NO_THROW(EXPECT_TRUE(ClipboardReaderFrame::take(stream))) << "the app takes the frame";
    EXPECT_FALSE(record(formats)) << "and turns the copy down";
}

TEST_F(DesktopCopyTest, ImagesWithinTheCopyBudgetAreKeptWhole) {
    const auto formats = read({{"image/png", Bytes(10 * MB, 1)}, {"image/tiff", Bytes(10 * MB, 2)}, {"image/jpeg", Bytes(10 * MB, 3)}});
    ASSERT_EQ(formats.size(), 3u);
    for (const auto& format : formats) EXPECT_EQ(format.data.size(), 10 * MB) << format.mimeType;
    const auto copy = record(formats);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->kind, ClipboardKind::image);
    ASSERT_EQ(copy->payload.items.size(), 1u);
    EXPECT_EQ(copy->payload.items.front().size(), 3u);
}

TEST_F(DesktopCopyTest, AReadAbandonedMidwayGivesNothing) {
    int calls = 0;
    const auto kept = ClipboardMimeTypes::read({"text/plain", "text/html"}, [&](const std::string&) -> std::optional<Bytes> {
        return ++calls == 1 ? std::optional(bytesOf("a")) : std::nullopt;
    });
    EXPECT_FALSE(kept);
}

Bytes fileList(std::string_view type, int files, std::string_view folder = "/home/user/photos") {
    std::string text = type.starts_with("x-special") ? "copy\n" : "";
    for (int i = 0; i < files; ++i) text += "file://" + std::string(folder) + "/holiday-" + std::to_string(i) + ".jpg\r\n";
    return bytesOf(text);
}

// A file manager's copy is one list, of 1.2 MB for 30,000 files: it used to be cut at the budget of
// one text and dropped without a word. Only a list past the budget of a whole copy is refused, whole,
// with the number of files the whole list names, whatever the length of their paths.
TEST_F(DesktopCopyTest, FileListsAreHeldToTheCopyBudgetAndAListPastItIsRefusedWhole) {
    for (const char* type : {"text/uri-list", "x-special/gnome-copied-files"}) {
        SCOPED_TRACE(type);
        const auto many = read({{type, fileList(type, 30'000)}, {"text/plain", bytesOf("/home/user/photos/holiday-0.jpg")}});
        EXPECT_FALSE(ClipboardMimeTypes::oversized(many, ClipboardMimeTypes::items(many)));
        const auto copy = record(many);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->kind, ClipboardKind::file);
        EXPECT_EQ(copy->payload.items.size(), 30'000u);

        for (const std::string_view folder : {"/home/user/photos", "/home/user/Pictures/2024/summer holiday in the hills"}) {
            const Bytes offered = fileList(type, 800'000, folder);
            const auto large = read({{type, offered}});
            EXPECT_FALSE(record(large));
            EXPECT_EQ(ClipboardMimeTypes::oversized(large, ClipboardMimeTypes::items(large)),
                      (PasteboardOversize{PasteboardOversize::Kind::files, std::int64_t(offered.size()),
                                          ClipboardSnapshot::copyBudget, 800'000}))
                << folder;
        }

        const auto small = record(read({{type, fileList(type, 3)}}));
        ASSERT_TRUE(small);
        EXPECT_EQ(small->payload.items.size(), 3u);
    }
    const auto names = read({{"text/uri-list", Bytes(40 * MB, 'x')}});
    EXPECT_FALSE(ClipboardMimeTypes::oversized(names, ClipboardMimeTypes::items(names)))
        << "a list that names no files is no file copy";
}

// A copy turned down for its size says so, with its size as the owner offered it and the limit it
// passes, in the user's units: the history's budgets are binary, the sizes shown are decimal.
TEST_F(DesktopCopyTest, ACopyTooLargeForTheHistoryIsDescribedWithItsSizeAndTheLimit) {
    using Kind = PasteboardOversize::Kind;
    const std::int64_t MiB = 1'048'576;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Bytes>> offered;
        std::optional<PasteboardOversize> oversize;
        std::optional<std::string> message;
        bool recorded = false;
    };
    const Bytes files = fileList("text/uri-list", 600'000, "/home/user/Pictures/2024/holiday");
    ASSERT_EQ(files.size(), 35'888'890u);
    const std::vector<Case> cases{
        {"a text of 1.5 MiB",
         {{"text/plain;charset=utf-8", Bytes(MiB * 3 / 2, 'a')}, {"UTF8_STRING", Bytes(MiB * 3 / 2, 'a')}},
         PasteboardOversize{Kind::text, MiB * 3 / 2, MiB},
         "This text of 1.6 MB is too large for the clipboard history (the limit is 1.0 MB)."},
        {"a short text whose page is past the budget",
         {{"text/plain", bytesOf("short")}, {"text/html", Bytes(2 * MB, '<')}},
         PasteboardOversize{Kind::text, 2'000'000, MiB},
         "This text of 2.0 MB is too large for the clipboard history (the limit is 1.0 MB)."},
        {"a text one byte past the budget, which rounds like the limit",
         {{"text/plain", Bytes(MiB + 1, 'a')}},
         PasteboardOversize{Kind::text, MiB + 1, MiB},
         "This text of 1,048,577 bytes is too large for the clipboard history (the limit is 1,048,576 bytes)."},
        {"a text at the budget", {{"text/plain", Bytes(MiB, 'a')}}, std::nullopt, std::nullopt, true},
        {"a PNG image of 82.6 MB",
         {{"image/png", Bytes(82'600'000, 1)}},
         PasteboardOversize{Kind::image, 82'600'000, 32 * MiB},
         "This image of 82.6 MB is too large for the clipboard history (the limit is 33.6 MB)."},
        {"an image in two formats that together pass the budget",
         {{"image/png", Bytes(20 * MB, 1)}, {"image/tiff", Bytes(20 * MB, 2)}},
         PasteboardOversize{Kind::image, 40'000'000, 32 * MiB},
         "This image of 40.0 MB is too large for the clipboard history (the limit is 33.6 MB)."},
        {"an image with a caption past the budget of a text, which the image leaves out",
         {{"text/plain", Bytes(2 * MB, 'c')}, {"image/png", Bytes(MB, 1)}}, std::nullopt, std::nullopt, true},
        {"600,000 files",
         {{"text/uri-list", files}},
         PasteboardOversize{Kind::files, 35'888'890, 32 * MiB, 600'000},
         "This copy of 600,000 files is too large for the clipboard history: their list takes 35.9 MB (the limit is "
         "33.6 MB)."},
        {"a secret past the budget", {{"text/plain", Bytes(2 * MB, 's')}, {"x-kde-passwordManagerHint", bytesOf("secret")}},
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto formats = read(c.offered);
        const auto oversize = ClipboardMimeTypes::oversized(formats, ClipboardMimeTypes::items(formats));
        EXPECT_EQ(oversize, c.oversize);
        EXPECT_EQ(record(formats).has_value(), c.recorded);
        if (!oversize) continue;
        board.copyOversized(*oversize);
        EXPECT_EQ(ClipboardSnapshot::tooLargeMessage(board, "firefox", preferences, Locale("en_US")), c.message);
    }
}

// Both lists name the same files; together they stay within one copy budget, so a copy offering
// large images and both lists still makes a frame the app takes.
TEST_F(DesktopCopyTest, TheTwoFileListsShareOneBudget) {
    const auto both = read({{"text/uri-list", Bytes(20 * MB, 'a')}, {"x-special/gnome-copied-files", Bytes(20 * MB, 'b')}});
    ASSERT_EQ(both.size(), 1u) << "the second list, which does not fit beside the first, is left out whole";
    EXPECT_EQ(both.front().data.size(), 20 * MB);

    const auto everything = read({{"image/png", Bytes(40 * MB, 1)},
                                  {"text/uri-list", Bytes(40 * MB, 'a')},
                                  {"x-special/gnome-copied-files", Bytes(40 * MB, 'b')},
                                  {"text/plain", Bytes(2 * MB, 'c')},
                                  {"text/html", Bytes(2 * MB, 'd')}});
    EXPECT_EQ(std::ranges::count(asked, std::string("x-special/gnome-copied-files")), 0)
        << "after a list too large to keep, the other is not asked for";
    ClipboardReaderFrame frame;
    frame.formats = everything;
    Bytes stream = frame.encoded();
    EXPECT_NO_THROW(EXPECT_TRUE(ClipboardReaderFrame::take(stream)));
}

// Browsers name the page of a copy in types of their own; the page brings the web tags, and a single
// value copied from a keys page is a token.
TEST_F(DesktopCopyTest, BrowserSourcePagesBecomeTheEntrysPage) {
    const std::string page = "https://dash.example.com/settings/api-keys";
    const std::map<std::string, Bytes> sources{
        {"text/x-moz-url-priv", utf16(page)},
        {"chromium/x-source-url", bytesOf(page)},
    };
    for (const auto& [type, data] : sources) {
        SCOPED_TRACE(type);
        const auto copy = record({{"text/plain;charset=utf-8", bytesOf("a1b2c3d4")}, {type, data}});
        ASSERT_TRUE(copy);
        EXPECT_EQ(ClipboardSnapshot::sourceURLOf(*copy), Url::parse(page));
        const auto prepared = ClipboardPreparation::prepare(
            *copy, [](ClipboardKind kind, const std::string& text, const std::string& name, const std::string& id,
                      const std::optional<Url>& source, const std::vector<Url>& files) {
                return ClipboardTagger::tags(kind, text, name, id, source, files);
            });
        const auto& tags = prepared.entry.tags;
        for (const ClipboardTag& wanted : {ClipboardTag{ClipboardTag::Key::category, "token"},
                                           ClipboardTag{ClipboardTag::Key::category, "web"},
                                           ClipboardTag{ClipboardTag::Key::site, "dash.example.com"},
                                           ClipboardTag{ClipboardTag::Key::source, page}})
            EXPECT_NE(std::ranges::find(tags, wanted), tags.end()) << wanted.value;
        EXPECT_TRUE(prepared.entry.isToken());
    }
    EXPECT_FALSE(ClipboardSnapshot::sourceURLOf(*record({{"text/plain", bytesOf("x1")}, {"chromium/x-source-url", bytesOf("file:///etc/passwd")}})))
        << "only web pages";
}

} // namespace
