/*
 * Table-driven checks of the name-matching helpers. FileNameMatch::strength grades a query against
 * a file name as exact, strong or weak, and FileNameMatch::words splits text into runs of letters,
 * marks and digits. MediaTypes maps each type to its extensions and decides whether a query looks
 * like a file name. FileEntry's kind decoding, equality and hashing are pinned down as well.
 */
#include "KivoCore/Files/FileEntry.h"
#include "KivoCore/Files/FileNameMatch.h"
#include "KivoCore/Files/MediaType.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>
#include <string>

namespace kivo {
namespace {

using Strength = FileNameMatch::Strength;

// One query and file name pair with the grade strength must return; the name becomes the test's
// suffix.
struct StrengthCase {
    const char* name;
    const char* query;
    const char* filename;
    Strength expected;
};

class FileNameStrength : public testing::TestWithParam<StrengthCase> {};

TEST_P(FileNameStrength, GradesTheNameAgainstTheQuery) {
    EXPECT_EQ(FileNameMatch::strength(GetParam().query, GetParam().filename), GetParam().expected);
}

// Exact covers names equal after trimming and lower-casing, the base name alone and a partly typed
// extension; strong covers words found in order, as "tax final" in "tax 2024 final.pdf"; broken
// order, a lone inner word, spaces or punctuation only give weak.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameStrength,
    testing::Values(StrengthCase{"equalAfterLowercasing", "Report.PDF", "report.pdf", Strength::exact},
                    StrengthCase{"baseName", "report", "Report.pdf", Strength::exact},
                    StrengthCase{"partlyTypedExtension", "report.do", "report.docx", Strength::exact},
                    StrengthCase{"trimmedQuery", "  report.pdf\n", "report.pdf", Strength::exact},
                    StrengthCase{"prefixOfWords", "tax 2024", "tax 2024 final.pdf", Strength::strong},
                    StrengthCase{"wordsInOrder", "tax final", "tax 2024 final.pdf", Strength::strong},
                    StrengthCase{"orderBroken", "final tax", "tax 2024 final.pdf", Strength::weak},
                    StrengthCase{"singleWordNotPrefix", "2024", "tax 2024 final.pdf", Strength::weak},
                    StrengthCase{"filenameQueryCountsExtension", "notes.md", "notes 2023.md", Strength::strong},
                    StrengthCase{"unknownExtensionWord", "notes md", "notes 2023.md", Strength::weak},
                    StrengthCase{"onlySpaces", "   ", "report.pdf", Strength::weak},
                    StrengthCase{"noExtensionName", "readme.m", "readme", Strength::weak},
                    StrengthCase{"accentedWord", "café menu", "Café Menu 2024.pdf", Strength::strong},
                    StrengthCase{"canonicallyEquivalent", "caf\u00e9", "cafe\u0301.txt", Strength::exact},
                    StrengthCase{"punctuationOnly", "--", "a-b.txt", Strength::weak}),
    [](const auto& info) { return std::string(info.param.name); });

// Letters, combining marks and digits stay together, and everything else, such as space, "-", "_"
// and ".", splits words.
TEST(FileNameMatchWords, SplitsAtEverythingButLettersMarksAndNumbers) {
    EXPECT_EQ(FileNameMatch::words("q3 report-final.pdf"), (std::vector<std::string>{"q3", "report", "final", "pdf"}));
    // A combining accent belongs to its word.
    EXPECT_EQ(FileNameMatch::words("cafe\u0301_menu"), (std::vector<std::string>{"cafe\u0301", "menu"}));
}

TEST(MediaTypes, ExtensionsAreDistinctAndRawValuesRoundTrip) {
    std::set<std::string_view> seen;
    std::size_t total = 0;
    // Every type must survive rawValue then fromRaw, and no extension may belong to two types; 82
    // is the total extension count over all types.
    for (MediaType type : MediaTypes::allCases) {
        EXPECT_EQ(fromRaw<MediaType>(rawValue(type)), type);
        for (auto extension : MediaTypes::extensions(type)) {
            seen.insert(extension);
            ++total;
        }
    }
    EXPECT_EQ(total, 82u);
    EXPECT_EQ(seen.size(), total);
    // Decoding matches only the exact raw names, so any other string yields nullopt.
    EXPECT_EQ(fromRaw<MediaType>("Document"), std::nullopt);
}

// A query counts as a file name only with a known extension after a dot that is neither first nor
// last; surrounding spaces are trimmed, and in a.b.zip only the last part is checked.
TEST(MediaTypes, FilenameQueryNeedsAKnownExtensionAfterAnInnerDot) {
    const std::pair<const char*, bool> cases[] = {
        {"photo.HEIC", true}, {"photo.heic2", false}, {".profile", false}, {"report.", false},
        {" tax.pdf ", true},  {"no extension", false}, {"a.b.zip", true},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(MediaTypes::isFilenameQuery(query), expected) << query;
}

// Decoding is case-sensitive and accepts only "folder" and "file".
TEST(FileEntryKind, DecodesOnlyItsTwoRawValues) {
    EXPECT_EQ(fromRaw<FileEntry::Kind>("folder"), FileEntry::Kind::folder);
    EXPECT_EQ(fromRaw<FileEntry::Kind>("file"), FileEntry::Kind::file);
    EXPECT_EQ(fromRaw<FileEntry::Kind>("File"), std::nullopt);
    EXPECT_EQ(fromRaw<FileEntry::Kind>("directory"), std::nullopt);
}

// Size takes part in equality and hashing, so two entries for one URL stay distinct in a set while
// the repeated one collapses: 3 inserts leave 2 elements.
TEST(FileEntryValue, EntriesOfOneUrlWithOtherSizesAreDistinct) {
    const Url url = Url::fileURL("/data/a.txt");
    const FileEntry small(url, 1, FileEntry::Date{}, FileEntry::Kind::file);
    const FileEntry large(url, 2, FileEntry::Date{}, FileEntry::Kind::file);
    std::unordered_set<FileEntry> both{small, large, small};
    EXPECT_EQ(both.size(), 2u);
}

} // namespace
} // namespace kivo
