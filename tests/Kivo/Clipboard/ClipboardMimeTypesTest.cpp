#include "Platform/Linux/X11/ClipboardMimeTypes.h"
#include "Platform/Linux/X11/ClipboardReaderFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace kivo;

namespace {

using Format = ClipboardReaderFrame::Format;
Format format(std::string mime, std::string_view data) { return {std::move(mime), bytesOf(data)}; }
Bytes utf16(std::u16string_view text) {
    Bytes out;
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

TEST(ClipboardReaderFrame, RoundTripsAndWaitsForWholeFrames) {
    ClipboardReaderFrame frame;
    frame.serial = 42;
    frame.ownerPid = 1234;
    frame.ownerInstance = "keepassxc";
    frame.ownerClass = "KeePassXC";
    frame.formats = {format("text/plain", "hi"), {"image/png", Bytes(70000, 7)}};
    ClipboardReaderFrame alive;
    alive.kind = ClipboardReaderFrame::Kind::alive;
    alive.readable = false;

    Bytes stream = frame.encoded();
    const Bytes second = alive.encoded();
    stream.insert(stream.end(), second.begin(), second.end());
    Bytes partial(stream.begin(), stream.begin() + 100);
    EXPECT_FALSE(ClipboardReaderFrame::take(partial));
    EXPECT_EQ(partial.size(), 100u) << "nothing consumed from an incomplete frame";

    EXPECT_EQ(ClipboardReaderFrame::take(stream), frame);
    EXPECT_EQ(ClipboardReaderFrame::take(stream), alive);
    EXPECT_TRUE(stream.empty());
}

TEST(ClipboardReaderFrame, RefusesStreamsThatAreNotOurs) {
    Bytes garbage = bytesOf("Qt: some warning on stdout\n");
    EXPECT_THROW(ClipboardReaderFrame::take(garbage), std::runtime_error);

    Bytes huge = ClipboardReaderFrame{}.encoded();
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;  // a declared size past the limit
    EXPECT_THROW(ClipboardReaderFrame::take(huge), std::runtime_error);

    Bytes lying = ClipboardReaderFrame{ClipboardReaderFrame::Kind::change, 1, 0, "", "", true, {format("a", "b")}}.encoded();
    lying[lying.size() - 5] = 0x40;  // the last format claims more bytes than its frame holds
    EXPECT_THROW(ClipboardReaderFrame::take(lying), std::runtime_error);
}

TEST(ClipboardMimeTypes, DesktopFormatsBecomeItemsOfOurTypes) {
    struct Case {
        const char* name;
        std::vector<Format> formats;
        std::vector<std::vector<std::pair<std::string, std::string>>> items;  // per item: type, text
    };
    const std::vector<Case> cases{
        {"plain text, first MIME type wins",
         {format("UTF8_STRING", "b"), format("text/plain;charset=utf-8", "a"), format("text/html", "<b>a</b>")},
         {{{"public.utf8-plain-text", "a"}, {"public.html", "<b>a</b>"}}}},
        {"a web address as a URI list", {format("text/uri-list", "# comment\r\nhttps://example.com/\r\n")},
         {{{"public.url", "https://example.com/"}}}},
        {"a link from the browser's URL type", {{"text/x-moz-url", utf16(u"https://e.org/\nTitle")}},
         {{{"public.url", "https://e.org/"}}}},
        {"a password", {format("text/plain", "s3cret"), format("x-kde-passwordManagerHint", "secret")},
         {{{"public.utf8-plain-text", "s3cret"}, {"org.nspasteboard.ConcealedType", "secret"}}}},
        {"our own write", {format("text/plain", "x"), format("application/x-kivo-clipboard-write", "1")},
         {{{"public.utf8-plain-text", "x"}, {"com.corvane.kivo.clipboard-write", "1"}}}},
        {"files as a URI list, one item each",
         {format("text/uri-list", "file:///a/one.txt\r\nfile:///b/two%20x.png\r\n"), format("text/plain", "/a/one.txt")},
         {{{"public.utf8-plain-text", "/a/one.txt"}, {"public.file-url", "file:///a/one.txt"}},
          {{"public.file-url", "file:///b/two%20x.png"}}}},
        {"files from the GNOME file manager", {format("x-special/gnome-copied-files", "copy\nfile:///a\nfile:///b")},
         {{{"public.file-url", "file:///a"}}, {{"public.file-url", "file:///b"}}}},
        {"nothing we know", {format("application/pdf", "%PDF")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = ClipboardMimeTypes::items(c.formats);
        ASSERT_EQ(items.size(), c.items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::vector<std::pair<std::string, std::string>> got;
            for (const auto& r : items[i].representations) got.emplace_back(r.type, stringOf(r.data));
            EXPECT_EQ(got, c.items[i]);
        }
    }
}

TEST(ClipboardMimeTypes, OnlyCandidatesAreReadAndEachIsCappedJustPastItsBudget) {
    for (const char* wanted : {"text/plain", "image/png", "text/uri-list", "x-kde-passwordManagerHint"})
        EXPECT_TRUE(ClipboardMimeTypes::isCandidate(wanted)) << wanted;
    for (const char* unwanted : {"application/pdf", "TARGETS", "image/bmp", "text/plain;charset=iso-8859-1"})
        EXPECT_FALSE(ClipboardMimeTypes::isCandidate(unwanted)) << unwanted;
    EXPECT_EQ(ClipboardMimeTypes::cap("text/html"), 1'048'577u);
    EXPECT_EQ(ClipboardMimeTypes::cap("image/png"), 33'554'433u);
    EXPECT_EQ(ClipboardMimeTypes::cap("text/uri-list"), 33'554'433u) << "a list of files is held to the copy's budget";
    EXPECT_EQ(ClipboardMimeTypes::cap("x-special/gnome-copied-files"), 33'554'433u);
}

TEST(ClipboardMimeTypes, WrittenItemsAreOfferedInDesktopFormatsWithTheMarker) {
    PasteboardItem text;
    text.setString("public.utf8-plain-text", "hello");
    text.setString("public.rtf", "{\\rtf1 hello}");
    text.setString("com.corvane.kivo.clipboard-write", "1");
    const auto offered = ClipboardMimeTypes::formats({text});
    const auto has = [&offered](std::string_view mime, std::string_view data) {
        return std::ranges::find(offered, Format{std::string(mime), bytesOf(data)}) != offered.end();
    };
    EXPECT_TRUE(has("text/plain;charset=utf-8", "hello"));
    EXPECT_TRUE(has("UTF8_STRING", "hello"));
    EXPECT_TRUE(has("text/rtf", "{\\rtf1 hello}"));
    EXPECT_TRUE(has("application/x-kivo-clipboard-write", "1"));

    PasteboardItem first;
    first.setString("public.file-url", "file:///tmp/a%20b.txt");
    first.setString("com.corvane.kivo.clipboard-write", "1");
    PasteboardItem second;
    second.setString("public.file-url", "file:///tmp/c.txt");
    const auto files = ClipboardMimeTypes::formats({first, second});
    const auto roundTrip = ClipboardMimeTypes::items(files);
    ASSERT_EQ(roundTrip.size(), 2u);
    EXPECT_EQ(roundTrip[0].string("public.file-url"), "file:///tmp/a%20b.txt");
    EXPECT_EQ(roundTrip[1].string("public.file-url"), "file:///tmp/c.txt");
    EXPECT_EQ(roundTrip[0].string("public.utf8-plain-text"), "/tmp/a b.txt\n/tmp/c.txt");
    EXPECT_EQ(roundTrip[1].string("com.corvane.kivo.clipboard-write"), "1") << "the marker reaches every item";
}

} // namespace
