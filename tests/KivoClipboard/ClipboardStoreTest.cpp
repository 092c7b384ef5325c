/*
 * Checks ClipboardStore rule by rule: saved entries read back the same, duplicate content is found
 * by payload fingerprint, limits on count, bytes, age and token lifetime evict or refuse, and
 * renaming, image text, pinning, unknown ids, clearing and cancellation each behave as stated.
 * Each test builds a fresh StoreFixture over a temp file and saves Copy values through it. It then
 * checks the store's answers and the file itself, through rowTexts and storedTexts or by reopening
 * so values come back from disk. storedSize restates the size rule the store is expected to apply,
 * and the last test replays prune against a plain reference pass over random entries.
 */
#include "ClipboardStoreFixture.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace kivo;
using namespace kivo::test;
using Case = ClipboardError::Case;
using Representation = ClipboardPayload::Representation;

namespace {

// Sums the encoded payload, the thumbnail, the text, the title, the encoded tag list and any image
// text, all in bytes. Tests expect a saved entry's byteCount to equal this whatever byteCount the
// caller passed, so it is the yardstick for every byte-limit case below.
std::int64_t storedSize(const ClipboardEntry& entry, const ClipboardPayload& payload, const Bytes& thumbnail) {
    return static_cast<std::int64_t>(payload.encoded().size() + thumbnail.size() + entry.text.size() + entry.title.size() +
                                     ClipboardTagList::encoded(entry.tags).size() +
                                     (entry.imageText ? entry.imageText->size() : 0));
}

// Count comes first because most tests vary only it; the other defaults (1 << 30 bytes, 3650 days)
// match roomy(), so limits(4) differs from roomy() in the count alone.
ClipboardLimits limits(std::int64_t count, std::int64_t bytes = 1 << 30, std::int64_t retentionDays = 3650,
                       std::optional<double> tokenLifetime = std::nullopt) {
    ClipboardLimits out{.retentionDays = retentionDays, .bytes = bytes, .count = count, .tokenLifetime = std::nullopt};
    // The lifetime arrives as plain seconds and becomes a duration only when given; nullopt leaves
    // token-tagged entries with no age cutoff of their own, as the "token without a lifetime" row
    // relies on.
    if (tokenLifetime) out.tokenLifetime = std::chrono::duration<double>(*tokenLifetime);
    return out;
}

} // namespace

// An image entry with every optional field set, and a text entry with none, must come back field
// for field from a reopened file.
TEST(ClipboardStore, SavedEntriesReadBackTheSameAfterReopening) {
    StoreFixture fixture;
    auto& store = fixture.store();
    // Six bytes including an embedded zero, so the length is passed explicitly; the literal alone
    // would be cut at the zero byte.
    const Bytes thumbnail = bytesOf(std::string("\x89PNG\0\x01", 6));
    // The fractional copy time checks that times survive the file exactly, and the 999'999
    // byteCount is one the store must replace with its own sum.
    ClipboardEntry image(Uuid::random(), "Screenshot", "", ClipboardKind::image, "org.example.shot", "Shot", at(10.123456),
                         true, 999'999, {{ClipboardTag::Key::category, "image"}, {ClipboardTag::Key::app, "Shot"}}, at(20.5),
                         "Recognised \u00e9");
    // One item holding two representations, so the payload round trip covers more than a single
    // blob.
    const ClipboardPayload imagePayload{{{Representation{"public.png", thumbnail}, Representation{"public.tiff", bytesOf("TT")}}}};
    const ClipboardEntry savedImage = store.save(image, imagePayload, thumbnail, roomy(), at(30));
    const ClipboardEntry savedText = fixture.save({.text = "caf\u00e9 \U0001F600", .seconds = 40});

    EXPECT_EQ(savedImage.byteCount, storedSize(image, imagePayload, thumbnail)) << "the caller's size is not used";
    EXPECT_EQ(savedImage.pinnedAt, at(20.5));
    EXPECT_EQ(savedImage.copiedAt, at(10.123456));
    EXPECT_EQ(store.byteCount(), savedImage.byteCount + savedText.byteCount);

    // Reopening drops the in-memory state, so the checks after it read what the file actually
    // holds.
    fixture.reopen();
    auto& reopened = fixture.store();
    EXPECT_EQ(reopened.count(), 2u);
    EXPECT_EQ(reopened.entry(savedImage.id), savedImage);
    EXPECT_EQ(reopened.entry(savedText.id), savedText);
    EXPECT_EQ(reopened.byteCount(), savedImage.byteCount + savedText.byteCount);
    EXPECT_EQ(reopened.payload(savedImage.id), imagePayload);
    EXPECT_EQ(reopened.thumbnail(savedImage.id), thumbnail);
    EXPECT_EQ(reopened.payload(savedText.id), ClipboardPayload::text("caf\u00e9 \U0001F600"));
    // No thumbnail is an empty blob, never NULL.
    EXPECT_EQ(reopened.thumbnail(savedText.id), Bytes{});
    // The text copy was saved with an empty thumbnail, and its column is still a blob, as the
    // comment above requires.
    EXPECT_EQ(fixture.rowTexts("typeof(thumbnail)"), (std::vector<std::string>{"blob", "blob"}));
    // The bytes column holds the same sum the store reported at save time, so a reopened store
    // totals the same figure.
    EXPECT_EQ(fixture.rowTexts("bytes"),
              (std::vector<std::string>{std::to_string(savedImage.byteCount), std::to_string(savedText.byteCount)}));
}

// A second save of the same content changes only copiedAt: the new title, the pin and the
// thumbnail it carries are all ignored, and the entry keeps its first id.
TEST(ClipboardStore, SameContentTwiceRefreshesTheFirstEntry) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ClipboardEntry first = fixture.save({.text = "hello", .seconds = 10});
    Copy again{.text = "hello", .seconds = 50};
    ClipboardEntry second = again.entry();
    second.title = "Another title";
    second.isPinned = true;
    const ClipboardEntry refreshed = store.save(second, again.payload(), bytesOf("thumb"), roomy(), at(50));

    ClipboardEntry expected = first;
    expected.copiedAt = at(50);
    EXPECT_EQ(refreshed, expected);
    EXPECT_EQ(store.count(), 1u);
    EXPECT_EQ(store.entry(first.id), expected);
    fixture.reopen();
    EXPECT_EQ(fixture.store().entry(first.id), expected);
    // The thumbnail passed with the duplicate was not written, so the first save's empty blob
    // remains.
    EXPECT_EQ(fixture.store().thumbnail(first.id), Bytes{});
}

// When the same content is copied again, the stored tags keep their order and tokenTag is appended
// only if the new copy has it and the stored entry does not; a plain copy never removes it.
TEST(ClipboardStore, DuplicateTokenCopyAddsTheTokenTagOnce) {
    struct Row {
        const char* name;
        std::vector<ClipboardTag> storedTags, newTags, expectedTags;
    };
    const Row rows[] = {
        {"token copy of plain entry", {textTag}, {textTag, tokenTag}, {textTag, tokenTag}},
        {"token copy of untagged entry", {}, {tokenTag}, {tokenTag}},
        {"plain copy of token entry", {tokenTag, textTag}, {textTag}, {tokenTag, textTag}},
        {"token copy of token entry", {tokenTag}, {tokenTag}, {tokenTag}},
    };
    for (const Row& row : rows) {
        StoreFixture fixture;
        const ClipboardEntry first = fixture.save({.text = "s3cr3t", .seconds = 1, .tags = row.storedTags});
        const ClipboardEntry refreshed = fixture.save({.text = "s3cr3t", .seconds = 2, .tags = row.newTags});
        EXPECT_EQ(refreshed.id, first.id) << row.name;
        EXPECT_EQ(refreshed.tags, row.expectedTags) << row.name;
        // The size grows by exactly the change in encoded tag list length, since text, title and
        // payload are unchanged; for "token copy of token entry" the growth is zero.
        const auto growth = static_cast<std::int64_t>(ClipboardTagList::encoded(row.expectedTags).size()) -
                            static_cast<std::int64_t>(ClipboardTagList::encoded(row.storedTags).size());
        EXPECT_EQ(refreshed.byteCount, first.byteCount + growth) << row.name;
        EXPECT_EQ(fixture.store().byteCount(), refreshed.byteCount) << row.name;
        fixture.reopen();
        EXPECT_EQ(fixture.store().entry(first.id), refreshed) << row.name;
        // The search for "token" finds the entry exactly when it carries the token tag, so the
        // merged tag is what search sees after reopening.
        EXPECT_EQ(fixture.store().search("token", ClipboardFilter::all, 10).size(), refreshed.isToken() ? 1u : 0u) << row.name;
    }
}

// The fixed digests tie fingerprint to one exact encoding; if the encoding changed, a copy would
// no longer produce the fingerprint recorded for the same content.
TEST(ClipboardStore, FingerprintFramesEveryRepresentation) {
    const auto rep = [](std::string type, std::string data) { return Representation{std::move(type), bytesOf(data)}; };
    struct Known {
        const char* name;
        ClipboardPayload payload;
        const char* digest;
    };
    const Known known[] = {
        {"empty payload", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one text", ClipboardPayload::text("abc"), "01931aa2f610b3b3cfa8370afedebbf126e045a575df11600f4e375ba088a382"},
        {"types sorted, empty item",
         {{{rep("public.png", "\x89P"), rep("public.ab", "x")}, {}}},
         "0d55a8f81d6b30887b8f295a264691f3a54b1712f57e44cb3a4c3d3c70537b17"},
    };
    for (const Known& row : known) EXPECT_EQ(ClipboardStore::fingerprint(row.payload), row.digest) << row.name;

    struct Pair {
        const char* name;
        ClipboardPayload a, b;
        bool same;
    };
    // Within an item, representations are ordered by type, and equal types keep their given order.
    // Items keep their order, and each type and data is framed, so shifting a byte across any
    // boundary changes the digest.
    const Pair pairs[] = {
        {"representations reordered within an item",
         {{{rep("public.html", "<b>x</b>"), rep("public.utf8-plain-text", "x")}}},
         {{{rep("public.utf8-plain-text", "x"), rep("public.html", "<b>x</b>")}}},
         true},
        {"items reordered", {{{rep("t", "1")}, {rep("t", "2")}}}, {{{rep("t", "2")}, {rep("t", "1")}}}, false},
        {"equal types keep their order", {{{rep("t", "1"), rep("t", "2")}}}, {{{rep("t", "2"), rep("t", "1")}}}, false},
        {"bytes moved between type and data", {{{rep("ab", "c")}}}, {{{rep("a", "bc")}}}, false},
        {"bytes moved between representations", {{{rep("a", "xy"), rep("b", "z")}}}, {{{rep("a", "x"), rep("b", "yz")}}}, false},
        {"one item of two or two items", {{{rep("a", "x"), rep("b", "y")}}}, {{{rep("a", "x")}, {rep("b", "y")}}}, false},
        {"no items or one empty item", {}, {{{}}}, false},
    };
    // Only equality of the two fingerprints is checked here, not their values.
    for (const Pair& row : pairs) {
        EXPECT_EQ(ClipboardStore::fingerprint(row.a) == ClipboardStore::fingerprint(row.b), row.same) << row.name;
    }
}

// The fingerprint rule above applied through save: HTML and plain text given in the other order
// return the first entry's id rather than adding a row.
TEST(ClipboardStore, ReorderedRepresentationsAreADuplicate) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const Representation html{"public.html", bytesOf("<i>x</i>")}, plain{"public.utf8-plain-text", bytesOf("x")};
    const auto first = store.save(Copy{.text = "x"}.entry(), {{{html, plain}}}, {}, roomy(), at(0));
    const auto second = store.save(Copy{.text = "x", .seconds = 5}.entry(), {{{plain, html}}}, {}, roomy(), at(5));
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(store.count(), 1u);
}

// With a count limit of 4, the fourth save fits exactly, and the fifth evicts the oldest unpinned
// entry, "a" at one second, while the older pinned entry at zero stays.
TEST(ClipboardStore, NewCopyEvictsOldestUnpinnedEntriesToFit) {
    StoreFixture fixture;
    const auto a = fixture.save({.text = "a", .seconds = 1});
    const auto pinned = fixture.save({.text = "pinned", .seconds = 0, .pinned = true});
    fixture.save({.text = "b", .seconds = 2});
    fixture.save({.text = "c", .seconds = 3}, limits(4));
    // storedTexts orders by copied_at then text, so the pinned entry at zero seconds lists first.
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"pinned", "a", "b", "c"}));

    fixture.save({.text = "d", .seconds = 4}, limits(4));
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"pinned", "b", "c", "d"}));
    EXPECT_FALSE(fixture.store().entry(a.id));
    EXPECT_TRUE(fixture.store().entry(pinned.id));
    // The evicted copy's fingerprint is gone: the same content is a new entry again.
    const auto again = fixture.save({.text = "a", .seconds = 5}, limits(4));
    // After "a" is saved again as a new entry, five would be stored, so the next oldest unpinned
    // entry, "b", is evicted.
    EXPECT_NE(again.id, a.id);
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"pinned", "c", "d", "a"}));
}

// A total equal to the byte limit fits, so the limit is only exceeded when the sum goes strictly
// above it.
TEST(ClipboardStore, ByteLimitFitsATotalExactlyAtTheLimit) {
    StoreFixture fixture;
    const auto a = fixture.save({.text = "aaaa", .seconds = 1});
    const Copy next{.text = "bbbb", .seconds = 2};
    const std::int64_t nextSize = storedSize(next.entry(), next.payload(), {});
    // The limit is set to exactly a's size plus bbbb's size, the tightest value that still holds
    // both.
    const std::int64_t exact = a.byteCount + nextSize;

    fixture.save(next, limits(100, exact));
    EXPECT_EQ(fixture.store().count(), 2u);
    EXPECT_EQ(fixture.store().byteCount(), exact);
    // "cccc" is as large as each of the others, so evicting just the oldest, "aaaa", brings the
    // total back to the limit.
    fixture.save({.text = "cccc", .seconds = 3}, limits(100, exact));
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"bbbb", "cccc"}));
}

// Every cutoff is strict: with one day of retention, an entry exactly a day old stays and one a
// second older goes. A 3600-second token lifetime likewise keeps -3600 and drops -3601; pinned
// entries and untagged copies are exempt.
TEST(ClipboardStore, PruneAppliesAgeAndTokenCutoffsStrictly) {
    constexpr double day = 86'400;
    struct Row {
        const char* name;
        Copy copy;
        std::optional<double> tokenLifetime;
        bool stays;
    };
    const Row rows[] = {
        {"a day and a second old", {.text = "old", .seconds = -day - 1}, std::nullopt, false},
        {"exactly a day old", {.text = "day", .seconds = -day}, std::nullopt, true},
        {"pinned and ancient", {.text = "pinned", .seconds = -400 * day, .pinned = true}, std::nullopt, true},
        {"token past its lifetime", {.text = "t1", .seconds = -3601, .tags = {tokenTag}}, 3600.0, false},
        {"token exactly at its lifetime", {.text = "t2", .seconds = -3600, .tags = {tokenTag}}, 3600.0, true},
        {"token without a lifetime", {.text = "t3", .seconds = -3601, .tags = {tokenTag}}, std::nullopt, true},
        {"plain copy with a token lifetime", {.text = "p", .seconds = -3601}, 3600.0, true},
        {"pinned token past its lifetime", {.text = "t4", .seconds = -7200, .tags = {tokenTag}, .pinned = true}, 3600.0, true},
    };
    for (const Row& row : rows) {
        StoreFixture fixture;
        // Saving with roomy limits and now at zero prunes nothing, so only the explicit prune
        // below decides.
        const auto saved = fixture.save(row.copy, roomy(), at(0));
        fixture.store().prune(limits(100, 1 << 30, 1, row.tokenLifetime), at(0));
        EXPECT_EQ(fixture.store().entry(saved.id).has_value(), row.stays) << row.name;
        EXPECT_EQ(fixture.storedTexts().size(), row.stays ? 1u : 0u) << row.name;
    }
}

// Count and bytes both fit here, yet "old" (100,000 s, over one day) and "old token" (5000 s, over
// 3600) are pruned by the save of "new"; "recent" stays.
TEST(ClipboardStore, ExpiredEntriesGoEvenWhenSizeAndCountFit) {
    StoreFixture fixture;
    fixture.save({.text = "old", .seconds = -100'000});
    fixture.save({.text = "old token", .seconds = -5000, .tags = {tokenTag}});
    fixture.save({.text = "recent", .seconds = -10});
    fixture.save({.text = "new", .seconds = 0}, limits(100, 1 << 30, 1, 3600.0), at(0));
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"recent", "new"}));
}

// A copy one byte larger than the whole byte limit cannot fit even with everything evicted, so it
// is refused as full.
TEST(ClipboardStore, CopyLargerThanTheByteLimitIsFullAndWritesNothing) {
    StoreFixture fixture;
    fixture.save({.text = "kept", .seconds = 1});
    fixture.close();
    const std::string before = readFile(fixture.file());
    fixture.reopen();
    const Copy big{.text = std::string(500, 'x'), .seconds = 2};
    const auto bigSize = storedSize(big.entry(), big.payload(), {});
    EXPECT_EQ(errorCase([&] { fixture.save(big, limits(100, bigSize - 1)); }), Case::full);
    EXPECT_EQ(fixture.store().count(), 1u);
    fixture.close();
    // The file is compared byte for byte after closing, so the refused save left no trace in it,
    // not even the eviction of "kept".
    EXPECT_EQ(readFile(fixture.file()), before);
}

// Three pinned entries already fill a count of three, and none of them may be evicted to make
// room.
TEST(ClipboardStore, PinnedEntriesAreNeverEvicted) {
    StoreFixture fixture;
    for (int i = 0; i < 3; ++i) fixture.save({.text = "pin " + std::to_string(i), .seconds = double(i), .pinned = true});
    fixture.close();
    const std::string before = readFile(fixture.file());
    fixture.reopen();

    EXPECT_EQ(errorCase([&] { fixture.save({.text = "new", .seconds = 10}, limits(3)); }), Case::full);
    EXPECT_EQ(fixture.store().count(), 3u);
    // Pruning at the limit they already meet succeeds and changes no byte of the file.
    EXPECT_NO_THROW(fixture.store().prune(limits(3), at(10)));
    fixture.close();
    EXPECT_EQ(readFile(fixture.file()), before);

    fixture.reopen();
    // With a count of two and only pinned entries, nothing can be evicted, so prune reports full
    // and keeps all three.
    EXPECT_EQ(errorCase([&] { fixture.store().prune(limits(2), at(10)); }), Case::full);
    EXPECT_EQ(fixture.store().count(), 3u);
}

// Saving "a" again refreshes the pinned entry to nine seconds; limit 1 then evicts "c", but two
// pinned entries still exceed it, so full is reported without undoing the refresh or the eviction.
TEST(ClipboardStore, DuplicateOverTheLimitKeepsItsRefreshAndReportsFull) {
    StoreFixture fixture;
    const auto pinnedA = fixture.save({.text = "a", .seconds = 1, .pinned = true});
    fixture.save({.text = "b", .seconds = 2, .pinned = true});
    fixture.save({.text = "c", .seconds = 3});
    EXPECT_EQ(errorCase([&] { fixture.save({.text = "a", .seconds = 9}, limits(1)); }), Case::full);
    // The unpinned entry was evicted and the refresh stays.
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(fixture.store().entry(pinnedA.id)->copiedAt, at(9));
}

// The clashing insert fails only after eviction of "oldest" ran under a count of two. The whole
// save rolls back in the file and in memory, so both entries and the oldest's fingerprint remain.
TEST(ClipboardStore, FailedSaveRollsBackItsEvictionsAndKeepsMemory) {
    StoreFixture fixture;
    const auto oldest = fixture.save({.text = "oldest", .seconds = 1});
    const auto other = fixture.save({.text = "other", .seconds = 2});
    // A new copy that reuses a stored id: its insert fails after the eviction of the oldest entry ran.
    ClipboardEntry clash = Copy{.text = "clash", .seconds = 3}.entry();
    clash.id = other.id;
    EXPECT_EQ(errorCase([&] { fixture.store().save(clash, ClipboardPayload::text("clash"), {}, limits(2), at(3)); }),
              Case::storage);
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"oldest", "other"}));
    EXPECT_EQ(fixture.store().entry(oldest.id), oldest);
    EXPECT_EQ(fixture.store().entry(other.id), other);
    // Its fingerprint is still known.
    EXPECT_EQ(fixture.save({.text = "oldest", .seconds = 4}).id, oldest.id);
    EXPECT_EQ(fixture.store().count(), 2u);
}

// Titles are trimmed, including the ideographic space U+3000, and a blank result leaves "Title of
// x" as saved. The 200 cut counts characters as seen, not code points: each "e" plus combining
// accent counts once, so 300 become 200 pairs, not 100.
TEST(ClipboardStore, RenameTrimsAndCutsToTwoHundredCharacters) {
    const std::string accented = "e\u0301";
    std::string longAccented, cutAccented;
    for (int i = 0; i < 300; ++i) longAccented += accented;
    for (int i = 0; i < 200; ++i) cutAccented += accented;
    struct Row {
        const char* name;
        std::string title;
        std::string expected;
    };
    const Row rows[] = {
        {"trimmed", " \t New name \n", "New name"},
        {"only spaces", "   \n\t\u3000", "Title of x"},
        {"empty", "", "Title of x"},
        {"300 letters", std::string(300, 'a'), std::string(200, 'a')},
        {"300 accented characters", longAccented, cutAccented},
    };
    for (const Row& row : rows) {
        StoreFixture fixture;
        const auto saved = fixture.save({.text = "x"});
        fixture.store().rename(saved.id, row.title);
        const auto renamed = fixture.store().entry(saved.id);
        EXPECT_EQ(renamed->title, row.expected) << row.name;
        // byteCount moves by the title's byte change: 200 'a' replacing the 10-byte "Title of x"
        // adds 190.
        EXPECT_EQ(renamed->byteCount, saved.byteCount + std::int64_t(row.expected.size()) - std::int64_t(saved.title.size()))
            << row.name;
        fixture.reopen();
        EXPECT_EQ(fixture.store().entry(saved.id), renamed) << row.name;
    }
    StoreFixture fixture;
    const auto saved = fixture.save({.text = "findme"});
    fixture.store().rename(saved.id, "Quarterly zebra");
    // The renamed title is searchable.
    EXPECT_EQ(fixture.store().search("zebra", ClipboardFilter::all, 5).size(), 1u);
}

// Image text is cut to the bytes left under the limit without splitting a character. The text is 2
// + 18 + 2 + 1 = 23 bytes, so room 19 keeps "ab", 20 fits the family exactly, and 21 cannot take
// the 2-byte é.
TEST(ClipboardStore, ImageTextIsCutToTheRoomLeftAtWholeCharacters) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, 18 bytes
    const std::string text = "ab" + family + "\u00e9z";
    struct Row {
        const char* name;
        std::int64_t room;
        std::string expected;
    };
    const Row rows[] = {
        {"no room", 0, ""},         {"one byte", 1, "a"},
        {"inside the family", 19, "ab"}, {"just the family", 20, "ab" + family},
        {"inside the accent", 21, "ab" + family}, {"everything", 1000, text},
    };
    for (const Row& row : rows) {
        StoreFixture fixture;
        const auto image = fixture.save({.text = "", .kind = ClipboardKind::image});
        // The limit is the image's own size plus room, so room is exactly the bytes the text may
        // add.
        fixture.store().setImageText(image.id, text, limits(10, image.byteCount + row.room));
        const auto updated = fixture.store().entry(image.id);
        EXPECT_EQ(updated->imageText, row.expected) << row.name;
        EXPECT_EQ(updated->byteCount, image.byteCount + std::int64_t(row.expected.size())) << row.name;
        // Even the "no room" row, which stores empty text, takes the image off the list of images
        // without text.
        EXPECT_TRUE(fixture.store().imagesWithoutText().empty()) << row.name;
        fixture.reopen();
        EXPECT_EQ(fixture.store().entry(image.id), updated) << row.name;
    }
}

// Only images without image text are listed, newest first: the image at five seconds before the
// one at one; the image that has text and the plain text copy are left out.
TEST(ClipboardStore, ImagesWithoutTextAreListedNewestFirst) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const auto older = fixture.save({.text = "1", .seconds = 1, .kind = ClipboardKind::image});
    const auto newer = fixture.save({.text = "2", .seconds = 5, .kind = ClipboardKind::image});
    fixture.save({.text = "3", .seconds = 9, .kind = ClipboardKind::image, .imageText = "read"});
    fixture.save({.text = "4", .seconds = 7});
    EXPECT_EQ(store.imagesWithoutText(), (std::vector<Uuid>{newer.id, older.id}));
    // Replacing text keeps the size in step with the longer text.
    store.setImageText(newer.id, "first", roomy());
    store.setImageText(newer.id, "second text", roomy());
    // The size is the base plus 11, the length of "second text", so the earlier 5-byte text was
    // replaced, not added to.
    EXPECT_EQ(store.entry(newer.id)->byteCount, newer.byteCount + 11);
    EXPECT_EQ(store.imagesWithoutText(), (std::vector<Uuid>{older.id}));
    EXPECT_EQ(store.search("second", ClipboardFilter::all, 5).size(), 1u);
}

TEST(ClipboardStore, PinningKeepsTheFirstPinTimeAndUnpinningClearsIt) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const auto saved = fixture.save({.text = "x", .seconds = 1});
    // Pinning an already pinned entry keeps its first pin time, ten here rather than twenty.
    store.setPinned(saved.id, true, at(10));
    store.setPinned(saved.id, true, at(20));
    EXPECT_EQ(store.entry(saved.id)->pinnedAt, at(10));
    // pinned_at is stored as seconds since the epoch in a real column, the fixture's base plus
    // ten.
    EXPECT_EQ(fixture.rowTexts("pinned || ' ' || pinned_at"), (std::vector<std::string>{"1 1700000010.0"}));
    fixture.reopen();
    EXPECT_EQ(fixture.store().entry(saved.id)->pinnedAt, at(10));
    // An empty query with the pinned filter lists every pinned entry.
    EXPECT_EQ(fixture.store().search("", ClipboardFilter::pinned, 5).size(), 1u);

    // Unpinning writes 0 and NULL to the file and clears pinnedAt in memory.
    fixture.store().setPinned(saved.id, false, at(30));
    EXPECT_FALSE(fixture.store().entry(saved.id)->isPinned);
    EXPECT_EQ(fixture.store().entry(saved.id)->pinnedAt, std::nullopt);
    EXPECT_EQ(fixture.rowTexts("pinned"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(fixture.rowTexts("pinned_at"), (std::vector<std::string>{"NULL"}));
    EXPECT_TRUE(fixture.store().search("", ClipboardFilter::pinned, 5).empty());
}

// An id no longer stored makes the changes and payload throw missingItem, while thumbnail and
// entry just return nullopt.
TEST(ClipboardStore, UnknownIdsAreMissingItems) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const auto deleted = fixture.save({.text = "gone"});
    store.deleteEntries({deleted.id});
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"rename", [&] { store.rename(deleted.id, "New"); }},
        {"pin", [&] { store.setPinned(deleted.id, true, at(1)); }},
        {"image text", [&] { store.setImageText(deleted.id, "text", roomy()); }},
        {"payload", [&] { store.payload(deleted.id); }},
    };
    for (const auto& [name, action] : actions) EXPECT_EQ(errorCase(action), Case::missingItem) << name;
    EXPECT_EQ(store.thumbnail(deleted.id), std::nullopt);
    EXPECT_EQ(store.entry(deleted.id), std::nullopt);
    // Deleting unknown ids, or none at all, is not an error.
    EXPECT_NO_THROW(store.deleteEntries({deleted.id, Uuid::random()}));
    EXPECT_NO_THROW(store.deleteEntries({}));
}

// clear(false) removes unpinned rows and their fingerprints: "keep" saved again refreshes the
// pinned entry, while "drop" comes back under a new id; clear(true) removes pinned entries too.
TEST(ClipboardStore, ClearKeepsPinnedEntriesAndTheirFingerprints) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const auto pinned = fixture.save({.text = "keep", .seconds = 1, .pinned = true});
    fixture.save({.text = "drop", .seconds = 2});
    store.clear(false);
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(store.byteCount(), pinned.byteCount);
    EXPECT_EQ(fixture.save({.text = "keep", .seconds = 3}).id, pinned.id);
    EXPECT_EQ(store.count(), 1u);
    EXPECT_NE(fixture.save({.text = "drop", .seconds = 4}).id, pinned.id);

    store.clear(true);
    EXPECT_EQ(store.count(), 0u);
    EXPECT_EQ(store.byteCount(), 0);
    EXPECT_TRUE(fixture.storedTexts().empty());
}

// The stop is requested before any call, so save, search and strongMatch each throw
// CancellationError and leave the history as it was.
TEST(ClipboardStore, CancelledWorkDoesNothing) {
    StoreFixture fixture;
    fixture.save({.text = "alpha beta"});
    std::stop_source source;
    source.request_stop();
    const Copy copy{.text = "new"};
    EXPECT_THROW(fixture.store().save(copy.entry(), copy.payload(), {}, roomy(), at(0), source.get_token()), CancellationError);
    EXPECT_THROW(fixture.store().search("alpha", ClipboardFilter::all, 5, source.get_token()), CancellationError);
    EXPECT_THROW(fixture.store().strongMatch("alpha beta", source.get_token()), CancellationError);
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"alpha beta"}));
    // The same strongMatch without a token finds the entry, so the cancellation, not a missing
    // match, caused the throw above.
    EXPECT_TRUE(fixture.store().strongMatch("alpha beta").has_value());
}

// Eviction stops early over entries kept in age order; a plain pass over every unpinned entry, oldest
// first, must choose the same victims.
TEST(ClipboardStore, PruneMatchesAFullPassOverTheHistory) {
    // A fixed seed makes the random history and limits the same on every run, so a failing round
    // can be reproduced.
    StoreFixture fixture;
    std::mt19937 random(7);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<ClipboardEntry> live;
    // About a third of the entries are tokens and a fifth are pinned, up to ten days old and up to
    // 399 bytes of padding; roomy limits mean no save evicts.
    for (int i = 0; i < 40; ++i) {
        std::vector<ClipboardTag> tags{textTag};
        if (below(3) == 0) tags.push_back(tokenTag);
        live.push_back(fixture.save({.text = std::to_string(i) + std::string(std::size_t(below(400)), 'x'),
                                     .seconds = -double(below(10 * 86'400)), .tags = tags, .pinned = below(5) == 0},
                                    roomy(), at(0)));
    }
    std::size_t evicted = 0;
    for (int round = 0; round < 8; ++round) {
        std::int64_t total = 0;
        for (const auto& entry : live) total += entry.byteCount;
        // below(n) lies in [0, n), so retention is 3 to 10 days, bytes up to 2999 under the total,
        // count up to 3 under the live count, and half the rounds a token lifetime up to 9 days.
        const ClipboardLimits limits{.retentionDays = 3 + below(8), .bytes = total - below(3000),
                                     .count = static_cast<std::int64_t>(live.size()) - below(4),
                                     .tokenLifetime = below(2) ? std::optional(std::chrono::duration<double>(below(9 * 86'400)))
                                                               : std::nullopt};
        // The reference pass.
        std::vector<const ClipboardEntry*> candidates;
        for (const auto& entry : live) {
            if (!entry.isPinned) candidates.push_back(&entry);
        }
        // Oldest first, ties broken by id, the order the store is expected to evict in when copy
        // times are equal.
        std::sort(candidates.begin(), candidates.end(), [](const auto* a, const auto* b) {
            return a->copiedAt != b->copiedAt ? a->copiedAt < b->copiedAt : a->id < b->id;
        });
        std::int64_t size = total, count = static_cast<std::int64_t>(live.size());
        std::set<Uuid> victims;
        // An unpinned entry goes if it has expired, strictly as in the cutoff test above, or while
        // size or count is still over its limit; once both fit, only expired entries keep going.
        for (const auto* entry : candidates) {
            const bool old = entry->copiedAt < at(-86'400.0 * double(limits.retentionDays));
            const bool token = limits.tokenLifetime && entry->isToken() && entry->copiedAt < at(-limits.tokenLifetime->count());
            if (old || token || size > limits.bytes || count > limits.count) {
                victims.insert(entry->id);
                size -= entry->byteCount;
                --count;
            }
        }
        bool reportedFull = false;
        try {
            fixture.store().prune(limits, at(0));
        } catch (const ClipboardError& error) {
            reportedFull = error.errorCase() == Case::full;
        }
        // Full is expected exactly when the limits are still exceeded after every unpinned
        // candidate was considered, which leaves only pinned entries over them.
        EXPECT_EQ(reportedFull, size > limits.bytes || count > limits.count) << "round " << round;
        evicted += victims.size();
        // The reference victims are dropped from live, so the next round's limits start from what
        // the store should now hold.
        std::erase_if(live, [&](const auto& entry) { return victims.contains(entry.id); });
        ASSERT_EQ(fixture.store().count(), live.size()) << "round " << round;
        for (const auto& entry : live) EXPECT_TRUE(fixture.store().entry(entry.id)) << "round " << round;
        EXPECT_EQ(fixture.store().byteCount(), size) << "round " << round;
    }
    // Over eight rounds at least 11 entries must go, so the comparison cannot pass with nothing
    // evicted.
    EXPECT_GT(evicted, 10u);
    fixture.reopen();
    EXPECT_EQ(fixture.store().count(), live.size());
}
