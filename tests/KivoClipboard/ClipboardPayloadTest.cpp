/*
 * Checks how ClipboardPayload reads items, counts bytes and converts itself to and from binary
 * property lists. Helpers build representations from strings, turn hex fixtures into bytes, and
 * assert that a decode fails with `invalidContent`. The first tests cover plain-text and file-URL
 * extraction and byte counts. The later ones cover round trips, a fixture made by another writer,
 * and a generic reader parsing our output. The rest feed truncated, hand-bent and amplifying blobs
 * to `decoded`, and each must be rejected as `invalidContent`.
 */
#include "KivoClipboard/BinaryPlistWriter.h"
#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Platform/PropertyList.h"
#include "../Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;
using Representation = ClipboardPayload::Representation;

namespace {

// Builds a representation whose data is the raw bytes of `data`, so any string, including one with
// NUL or invalid UTF-8, can be used as content.
Representation rep(std::string type, std::string_view data) { return Representation{std::move(type), bytesOf(data)}; }

// Reads two hex digits at a time, so "4142" gives {0x41, 0x42}; because the loop needs `i + 1 <
// size`, a lone trailing digit is ignored.
Bytes fromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Passes only when decoding throws a ClipboardError whose case is `invalidContent`; a successful
// decode records a failure tagged with `name`, and default-constructed limits are used unless a
// test passes tighter ones.
void expectInvalid(std::span<const std::uint8_t> bytes, const std::string& name, const ClipboardPayload::Limits& limits = {}) {
    try {
        ClipboardPayload::decoded(bytes, limits);
        ADD_FAILURE() << name << ": decoded";
    } catch (const ClipboardError& error) {
        EXPECT_EQ(error.errorCase(), ClipboardError::Case::invalidContent) << name;
    }
}

} // namespace

// Rows pin the rules: each item gives its first text-like representation (plain text or URL, other
// types skipped), items are joined with "\n", and the result is nullopt when there are no items,
// when any item lacks text, or when the first text is not UTF-8; an empty string and an embedded
// NUL are still text.
TEST(ClipboardPayload, PlainTextTakesEachItemsFirstTextRepresentation) {
    // Two bytes that can never form valid UTF-8, so the row fails on encoding rather than on type.
    const std::string notUtf8 = "\xff\xfe";
    struct Row {
        const char* name;
        std::vector<ClipboardPayload::Item> items;
        std::optional<std::string> text;
    };
    const Row rows[] = {
        {"no items", {}, std::nullopt},
        {"one text", {{rep("public.utf8-plain-text", "hi")}}, "hi"},
        {"url before text", {{rep("public.url", "https://a.example"), rep("public.utf8-plain-text", "plain")}}, "https://a.example"},
        {"first text not UTF-8", {{rep("public.utf8-plain-text", notUtf8), rep("public.url", "https://a.example")}}, std::nullopt},
        {"other types skipped", {{rep("public.html", "<b>"), rep("public.utf8-plain-text", "b")}}, "b"},
        {"two text items", {{rep("public.utf8-plain-text", "one")}, {rep("public.url", "two")}}, "one\ntwo"},
        {"text and image", {{rep("public.utf8-plain-text", "one")}, {rep("public.png", "\x89PNG")}}, std::nullopt},
        {"NUL is text", {{rep("public.utf8-plain-text", std::string("a\0b", 3))}}, std::string("a\0b", 3)},
        {"empty text", {{rep("public.utf8-plain-text", "")}}, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(ClipboardPayload{row.items}.plainText(), row.text) << row.name;
}

// `files` makes one `public.file-url` representation per URL with the path percent-encoded (the
// space becomes %20). `fileURLs` is nullopt unless every item has a file-scheme URL that parses,
// and an empty payload also gives nullopt.
TEST(ClipboardPayload, FileURLsNeedOneFileURLPerItem) {
    const Url a = Url::fileURL("/tmp/a b.txt"), b = Url::fileURL("/Users/me/Ünïcode");
    const ClipboardPayload files = ClipboardPayload::files({a, b});
    ASSERT_EQ(files.items.size(), 2u);
    EXPECT_EQ(files.items[0], ClipboardPayload::Item{rep("public.file-url", "file:///tmp/a%20b.txt")});
    EXPECT_EQ(files.fileURLs(), (std::vector<Url>{a, b}));
    EXPECT_EQ(ClipboardPayload::files({}).items.size(), 0u);

    struct Row {
        const char* name;
        std::vector<ClipboardPayload::Item> items;
    };
    const Row none[] = {
        {"no items", {}},
        {"web address", {files.items[0], {rep("public.file-url", "https://example.com/a")}}},
        {"item without file URL", {files.items[0], {rep("public.utf8-plain-text", "x")}}},
        {"not a URL", {{rep("public.file-url", "not a url")}}},
    };
    for (const Row& row : none) EXPECT_EQ(ClipboardPayload{row.items}.fileURLs(), std::nullopt) << row.name;
    // Only the first file URL of an item is read.
    const ClipboardPayload twoInOne{{{rep("public.file-url", "file:///a"), rep("public.file-url", "file:///b")}}};
    EXPECT_EQ(twoInOne.fileURLs(), (std::vector<Url>{*Url::parse("file:///a")}));
}

// Only data lengths count, never type names: 3 for "abc" + 10 for "<p>abc</p>" + 0 for the empty
// data gives 13; "Grüße" is 7 bytes because ü and ß take two bytes each in UTF-8.
TEST(ClipboardPayload, ByteCountSumsDataOnly) {
    EXPECT_EQ(ClipboardPayload{}.byteCount(), 0);
    const ClipboardPayload payload{{{rep("public.utf8-plain-text", "abc"), rep("public.html", "<p>abc</p>")}, {rep("x", "")}}};
    EXPECT_EQ(payload.byteCount(), 13);
    EXPECT_EQ(ClipboardPayload::text("Grüße").byteCount(), 7);
}

// The last two rows push the encoder past one-byte fields: 70,000 bytes of data is more than
// 65,535, so object offsets need wider entries, and 300 items of two representations each make far
// more than 256 objects, so references need more than one byte.
TEST(ClipboardPayload, EncodingRoundTrips) {
    std::string big(70'000, 'x');
    // A NUL inside the data checks that it is not handled as a C string.
    big[123] = '\0';
    ClipboardPayload many;
    for (int i = 0; i < 300; ++i) many.items.push_back({rep("public.utf8-plain-text", std::to_string(i)), rep("t" + std::to_string(i), "")});
    struct Row {
        const char* name;
        ClipboardPayload payload;
    };
    const Row rows[] = {
        {"empty", {}},
        {"empty item", {{{}}}},
        {"text", ClipboardPayload::text("hello")},
        {"files", ClipboardPayload::files({Url::fileURL("/a"), Url::fileURL("/b c")})},
        {"NUL and non-UTF-8 data", {{{rep("public.utf8-plain-text", std::string("a\0\xff\xfe", 4))}}}},
        {"NUL in type", {{{rep(std::string("type\0with nul", 13), "d")}}}},
        {"non-ASCII type", {{{rep("com.example.b\u00e9ta\U0001F600", "d")}}}},
        {"long data, wide offsets", {{{rep("public.utf8-plain-text", big)}, {rep("public.png", "png")}}}},
        {"many objects, wide references", many},
    };
    for (const Row& row : rows) {
        const Bytes encoded = row.payload.encoded();
        // Every encoding must begin with the eight-byte binary property-list magic.
        EXPECT_EQ(std::string(encoded.begin(), encoded.begin() + 8), "bplist00") << row.name;
        EXPECT_EQ(ClipboardPayload::decoded(encoded), row.payload) << row.name;
    }
}

TEST(ClipboardPayload, TypeThatIsNotUTF8IsStoredWithReplacementCharacters) {
    // Property-list strings are Unicode; the data beside it keeps every byte.
    const ClipboardPayload payload{{{rep("bad\xff", "\xff")}}};
    // Decoding the type gives U+FFFD in place of the invalid 0xff byte, while the data's 0xff
    // comes back unchanged.
    EXPECT_EQ(ClipboardPayload::decoded(payload.encoded()), (ClipboardPayload{{{rep("bad\uFFFD", "\xff")}}}));
}

TEST(ClipboardPayload, DecodesWhatAnotherWriterMade) {
    // The fixture was produced by another property-list writer. The assertion stops the test early
    // when the file is missing or empty, so the comparison below is not run on no input.
    const Bytes bytes = fromHex(test::readFile(KIVO_FIXTURES "/clipboard/payload-plistlib.hex"));
    ASSERT_FALSE(bytes.empty());
    const ClipboardPayload expected{{
        {rep("public.utf8-plain-text", "Grüße, world!"), rep("public.html", "<b>Grüße</b>")},
        {rep("com.example.b\u00e9ta", std::string("\0\xff\xfe\0", 4)), rep("public.utf8-plain-text", "")},
    }};
    EXPECT_EQ(ClipboardPayload::decoded(bytes), expected);
}

// A generic parser must see a root dictionary whose `items` array holds one array per item, each
// of `{type: string, data: data}` dictionaries, in the same order as the payload.
TEST(ClipboardPayload, AnotherReaderReadsWhatWeWrite) {
    const ClipboardPayload payload{{{rep("public.utf8-plain-text", "one"), rep("com.example.b\u00e9ta", "\x01\x02")},
                                    {rep("public.file-url", "file:///tmp/x")}}};
    using Dictionary = DefaultsValue::Dictionary;
    using Array = DefaultsValue::Array;
    auto representation = [](const char* type, Bytes data) {
        return DefaultsValue(Dictionary{{"type", DefaultsValue(type)}, {"data", DefaultsValue(std::move(data))}});
    };
    const DefaultsValue expected(Dictionary{{"items", DefaultsValue(Array{
        DefaultsValue(Array{representation("public.utf8-plain-text", bytesOf("one")),
                            representation("com.example.b\u00e9ta", Bytes{1, 2})}),
        DefaultsValue(Array{representation("public.file-url", bytesOf("file:///tmp/x"))}),
    })}});
    EXPECT_EQ(PropertyList::parse(payload.encoded()), expected);
}

// Each strict prefix of a valid blob, down to zero bytes, must throw `invalidContent`, not decode
// or fail some other way.
TEST(ClipboardPayload, EveryTruncationFailsCleanly) {
    const Bytes whole = ClipboardPayload{{{rep("public.utf8-plain-text", "hello"), rep("public.html", "<p>hello</p>")}}}.encoded();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        expectInvalid(std::span(whole).first(length), "first " + std::to_string(length) + " bytes");
    }
}

TEST(ClipboardPayload, MalformedBlobsFailCleanly) {
    // {"items": [[{"type": "t", "data": <d>}]]}, built by hand so that single references can be bent.
    auto build = [](auto bend) {
        BinaryPlistWriter w;
        const Bytes data = bytesOf("d");
        const auto type = w.string("type"), dataKey = w.string("data"), items = w.string("items");
        const auto representation = w.dictionary({{type, w.string("t")}, {dataKey, w.data(data)}});
        const auto item = w.array({representation});
        const auto root = w.dictionary({{items, w.array({item})}});
        return bend(w, type, dataKey, items, representation, item, root);
    };
    const Bytes good = build([](BinaryPlistWriter& w, auto, auto, auto, auto, auto, auto root) { return w.finished(root); });
    // Since the unbent blob decodes, each row below fails only because of its one change.
    ASSERT_EQ(ClipboardPayload::decoded(good), (ClipboardPayload{{{rep("t", "d")}}}));

    auto withByte = [&](std::size_t offset, std::uint8_t value) {
        Bytes b = good;
        b[offset] = value;
        return b;
    };
    // The last 32 bytes form the trailer, laid out as follows. Byte 6 is the offset width and byte
    // 7 the reference width. Bytes 15, 23 and 31 are the low bytes of the object count, the
    // top-object index and the offset-table position.
    const std::size_t trailer = good.size() - 32;
    struct Row {
        std::string name;
        Bytes bytes;
    };
    // Byte 7 is the final magic character, and byte 8 is the marker of the first object.
    // `good[trailer + 31]` locates the offset table, so the "header" row zeroes the start of that
    // table and points an object at the magic.
    const std::vector<Row> rows = {
        {"empty", {}},
        {"XML property list", bytesOf("<?xml version=\"1.0\"?><plist><dict/></plist>")},
        {"wrong magic", withByte(7, '1')},
        {"top object out of range", withByte(trailer + 23, 200)},
        {"zero objects", withByte(trailer + 15, 0)},
        {"offset table past the end", withByte(trailer + 31, 0xF0)},
        {"offset width zero", withByte(trailer + 6, 0)},
        {"reference width nine", withByte(trailer + 7, 9)},
        {"offset into the header", withByte(good[trailer + 31], 0)},
        {"unknown marker", withByte(8, 0x70)},
        {"root is an array",
         build([](BinaryPlistWriter& w, auto, auto, auto, auto, auto item, auto) { return w.finished(item); })},
        {"no items key", build([](BinaryPlistWriter& w, auto type, auto, auto, auto, auto item, auto) {
             return w.finished(w.dictionary({{type, item}}));
         })},
        {"items is a dictionary", build([](BinaryPlistWriter& w, auto, auto, auto items, auto representation, auto, auto) {
             return w.finished(w.dictionary({{items, representation}}));
         })},
        {"item is a dictionary", build([](BinaryPlistWriter& w, auto, auto, auto items, auto representation, auto, auto) {
             return w.finished(w.dictionary({{items, w.array({representation})}}));
         })},
        {"type is an integer", build([](BinaryPlistWriter& w, auto type, auto dataKey, auto items, auto, auto, auto) {
             const auto r = w.dictionary({{type, w.integer(7)}, {dataKey, w.data({})}});
             return w.finished(w.dictionary({{items, w.array({w.array({r})})}}));
         })},
        {"data is a string", build([](BinaryPlistWriter& w, auto type, auto dataKey, auto items, auto, auto, auto) {
             const auto r = w.dictionary({{type, w.string("t")}, {dataKey, w.string("text")}});
             return w.finished(w.dictionary({{items, w.array({w.array({r})})}}));
         })},
        {"data missing", build([](BinaryPlistWriter& w, auto type, auto, auto items, auto, auto, auto) {
             const auto r = w.dictionary({{type, w.string("t")}});
             return w.finished(w.dictionary({{items, w.array({w.array({r})})}}));
         })},
        {"key is not a string", build([](BinaryPlistWriter& w, auto, auto, auto, auto, auto item, auto) {
             return w.finished(w.dictionary({{w.integer(1), w.array({item})}}));
         })},
        {"items contains itself", build([](BinaryPlistWriter& w, auto, auto, auto items, auto, auto, auto) {
             // The array is the next object, so it can name itself.
             const auto self = w.array({static_cast<BinaryPlistWriter::Ref>(9)});
             EXPECT_EQ(self, 9u);
             return w.finished(w.dictionary({{items, self}}));
         })},
        {"representation is the root", build([](BinaryPlistWriter& w, auto, auto, auto items, auto, auto, auto) {
             // The root will be the object after the two arrays below.
             const auto item = w.array({static_cast<BinaryPlistWriter::Ref>(11)});
             const auto root = w.dictionary({{items, w.array({item})}});
             EXPECT_EQ(root, 11u);
             return w.finished(root);
         })},
        {"reference out of range", build([](BinaryPlistWriter& w, auto, auto, auto items, auto, auto, auto) {
             // Index 200 is beyond the objects written, so the reference names nothing.
             return w.finished(w.dictionary({{items, w.array({w.array({static_cast<BinaryPlistWriter::Ref>(200)})})}}));
         })},
    };
    for (const Row& row : rows) expectInvalid(row.bytes, row.name);
}

// One 1,000-byte representation is listed 10 times in an item, and that item 10 times in `items`.
// A blob under 2,000 bytes thus decodes to 100 representations and 100,000 bytes. Each limit below
// is set just under what this blob needs: decoded size, representation count (99 < 100), or
// encoded size (1,000 < blob size).
TEST(ClipboardPayload, SharedObjectsCannotMultiplyWhatDecodingKeeps) {
    BinaryPlistWriter w;
    const Bytes data(1000, 0x41);
    const auto representation = w.dictionary({{w.string("type"), w.string("t")}, {w.string("data"), w.data(data)}});
    const auto item = w.array(std::vector<BinaryPlistWriter::Ref>(10, representation));
    const Bytes blob = w.finished(w.dictionary({{w.string("items"), w.array(std::vector<BinaryPlistWriter::Ref>(10, item))}}));
    ASSERT_LT(blob.size(), 2000u);

    EXPECT_EQ(ClipboardPayload::decoded(blob).byteCount(), 100'000);
    expectInvalid(blob, "decoded size", ClipboardPayload::Limits{.decodedSize = 50'000});
    expectInvalid(blob, "representations", ClipboardPayload::Limits{.representations = 99});
    expectInvalid(blob, "encoded size", ClipboardPayload::Limits{.encodedSize = 1000});
}

// Empty items are enough to pass the default representation limit. The encoder throws
// `invalidContent` rather than write a blob that `decoded` with default limits would refuse.
TEST(ClipboardPayload, EncodingRefusesWhatCouldNotBeReadBack) {
    ClipboardPayload tooMany;
    tooMany.items.resize(ClipboardPayload::Limits{}.representations + 1);
    try {
        (void)tooMany.encoded();
        ADD_FAILURE() << "encoded";
    } catch (const ClipboardError& error) {
        EXPECT_EQ(error.errorCase(), ClipboardError::Case::invalidContent);
    }
}
