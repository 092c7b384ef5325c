/*
 * Checks ClipboardComposition::combine, which merges several stored clipboard entries into one
 * payload. Text-like entries are joined with a separator into a single plain-text item in one of
 * three styles. Selections of only images or only files keep their stored items, and images mixed
 * with other kinds are left out. Selections it cannot merge raise a ClipboardError with a specific
 * case.
 */
#include "KivoClipboard/ClipboardComposition.h"
#include "KivoClipboard/ClipboardError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;
using ClipboardComposition::TextStyle;
using Entries = std::vector<std::pair<ClipboardKind, ClipboardPayload>>;

namespace {

// One item with both an RTF and a plain-text representation, so the tests show that combining
// takes the plain text.
ClipboardPayload rich(const std::string& text) {
    return ClipboardPayload{{{{"public.rtf", bytesOf("{\\rtf1 " + text + "}")}, {"public.utf8-plain-text", bytesOf(text)}}}};
}
// An item whose only representation is PNG bytes, with no text for combine to read.
ClipboardPayload png(const std::string& name) { return ClipboardPayload{{{{"public.png", bytesOf(name)}}}}; }
// Built with ClipboardPayload::files, the form from which combine reads file paths.
ClipboardPayload files(std::initializer_list<const char*> paths) {
    std::vector<Url> urls;
    for (const char* path : paths) urls.push_back(Url::fileURL(path));
    return ClipboardPayload::files(urls);
}

// Any text result must be one item with exactly one UTF-8 plain-text representation; the bytes of
// that representation are returned for comparison.
std::string combinedText(const Entries& entries, std::string_view separator, TextStyle style) {
    const auto payload = ClipboardComposition::combine(entries, separator, style);
    EXPECT_EQ(payload.items.size(), 1u);
    EXPECT_EQ(payload.items.at(0).size(), 1u);
    EXPECT_EQ(payload.items.at(0).at(0).type, "public.utf8-plain-text");
    return stringOf(payload.items.at(0).at(0).data);
}

} // namespace

TEST(ClipboardComposition, CombinesTextInEachStyle) {
    const auto image = std::pair{ClipboardKind::image, png("one")};
    const std::string markup = "A **bold** move, see [docs](https://x.y)";
    struct Case {
        const char* name;
        Entries entries;
        std::string separator;
        TextStyle style;
        std::string expected;
    };
    // Files give each path as its own piece, spaces kept, ahead of later text. Clean removes
    // Markdown emphasis, writes links as "text (url)", trims, drops heading marks, and turns a
    // blank piece into an empty one while keeping both separators around it. Plain keeps markup
    // and blanks.
    const std::vector<Case> cases{
        {"one text, plain", {{ClipboardKind::text, rich("hi")}}, "\n", TextStyle::plain, "hi"},
        {"two texts, original", {{ClipboardKind::text, rich("a")}, {ClipboardKind::link, rich("https://b")}}, "\n",
         TextStyle::original, "a\nhttps://b"},
        {"image left out", {image, {ClipboardKind::text, rich("a")}, {ClipboardKind::text, rich("b")}}, "\n",
         TextStyle::plain, "a\nb"},
        {"files then text", {{ClipboardKind::file, files({"/tmp/one two.txt", "/tmp/b"})}, {ClipboardKind::text, rich("t")}},
         " | ", TextStyle::plain, "/tmp/one two.txt | /tmp/b | t"},
        {"image with a file", {image, {ClipboardKind::file, files({"/f"})}}, ",", TextStyle::original, "/f"},
        {"clean", {{ClipboardKind::text, rich(markup)}, {ClipboardKind::text, rich("  # Next  ")}}, "\n", TextStyle::clean,
         "A bold move, see docs (https://x.y)\nNext"},
        {"plain keeps markup and blanks", {{ClipboardKind::text, rich(markup)}, {ClipboardKind::text, rich("  x ")}}, "/",
         TextStyle::plain, markup + "/  x "},
        {"clean blank piece", {{ClipboardKind::text, rich("a")}, {ClipboardKind::text, rich(" \n ")}, {ClipboardKind::text, rich("b")}},
         "|", TextStyle::clean, "a||b"},
    };
    for (const auto& c : cases) EXPECT_EQ(combinedText(c.entries, c.separator, c.style), c.expected) << c.name;
}

TEST(ClipboardComposition, KeepsStoredPayloadsWherePossible) {
    const auto one = rich("keep me");
    // A single entry in the original style comes back as stored, RTF representation included.
    EXPECT_EQ(ClipboardComposition::combine({{ClipboardKind::text, one}}, "\n", TextStyle::original), one);

    const Entries images{{ClipboardKind::image, png("1")}, {ClipboardKind::image, png("2")}, {ClipboardKind::image, png("3")}};
    // Images keep one item each, in selection order.
    const auto combined = ClipboardComposition::combine(images, "\n", TextStyle::original);
    EXPECT_EQ(combined, (ClipboardPayload{{png("1").items[0], png("2").items[0], png("3").items[0]}}));

    const Entries fileEntries{{ClipboardKind::file, files({"/a", "/b"})}, {ClipboardKind::file, files({"/c"})}};
    // File entries merge into one files payload listing all paths in order.
    EXPECT_EQ(ClipboardComposition::combine(fileEntries, "\n", TextStyle::original), files({"/a", "/b", "/c"}));
}

TEST(ClipboardComposition, RefusesWhatCannotBeCombined) {
    using Case = ClipboardError::Case;
    // A payload with neither text nor file URLs, used where an entry claims to be files or text.
    const ClipboardPayload noText{{{{"public.png", bytesOf("x")}}}};
    struct Row {
        const char* name;
        Entries entries;
        TextStyle style;
        Case expected;
    };
    const std::vector<Row> rows{
        {"nothing", {}, TextStyle::original, Case::missingItem},
        {"image in plain", {{ClipboardKind::image, png("1")}}, TextStyle::plain, Case::mixedSelection},
        {"images in clean", {{ClipboardKind::image, png("1")}, {ClipboardKind::image, png("2")}}, TextStyle::clean,
         Case::mixedSelection},
        {"file in clean", {{ClipboardKind::file, files({"/a"})}}, TextStyle::clean, Case::invalidContent},
        {"file without urls", {{ClipboardKind::file, files({"/a"})}, {ClipboardKind::file, noText}}, TextStyle::original,
         Case::invalidContent},
        {"text without text", {{ClipboardKind::text, rich("a")}, {ClipboardKind::text, noText}}, TextStyle::plain,
         Case::invalidContent},
        {"mixed file without urls", {{ClipboardKind::text, rich("a")}, {ClipboardKind::file, noText}}, TextStyle::plain,
         Case::invalidContent},
    };
    // Only a ClipboardError is caught, so any other exception fails the test as uncaught;
    // ADD_FAILURE is reached only when combine returns.
    for (const auto& row : rows) {
        try {
            ClipboardComposition::combine(row.entries, "\n", row.style);
            ADD_FAILURE() << row.name << " combined";
        } catch (const ClipboardError& error) {
            EXPECT_EQ(error.errorCase(), row.expected) << row.name;
        }
    }
}

// True only when the kinds include an image and at least one other kind; an empty list or only
// images gives false.
TEST(ClipboardComposition, LeavesOutImagesOnlyWhenMixed) {
    using K = ClipboardKind;
    EXPECT_FALSE(ClipboardComposition::leavesOutImages({}));
    EXPECT_FALSE(ClipboardComposition::leavesOutImages({K::image, K::image}));
    EXPECT_FALSE(ClipboardComposition::leavesOutImages({K::text, K::file}));
    EXPECT_TRUE(ClipboardComposition::leavesOutImages({K::image, K::text, K::text}));
    EXPECT_TRUE(ClipboardComposition::leavesOutImages({K::link, K::image}));
}
