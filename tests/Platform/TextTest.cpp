#include "Platform/Text.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(Text, FullCaseMappingsChangeLength) {
    EXPECT_EQ(text::uppercased("straße"), "STRASSE");
    EXPECT_EQ(text::lowercased("ÉCOLE"), "école");
    EXPECT_EQ(text::folded("Straße"), text::folded("STRASSE"));
}

TEST(Text, ScalarsRoundTripAndReplaceInvalidBytes) {
    EXPECT_EQ(text::toScalars("aé😀"), U"aé😀");
    EXPECT_EQ(text::fromScalars(U"aé😀"), "aé😀");
    EXPECT_EQ(text::toScalars("a\xff"), U"a\uFFFD");
}

TEST(Text, NormalisationForms) {
    const std::string precomposed = "\u00e9";
    const std::string decomposed = "e\u0301";
    EXPECT_EQ(text::nfd(precomposed), decomposed);
    EXPECT_EQ(text::nfc(decomposed), precomposed);
    EXPECT_EQ(text::foldedIgnoringDiacritics("Éte"), "ete");
}

TEST(Text, GraphemesKeepCombiningMarksAndFlags) {
    EXPECT_EQ(text::graphemeCount("e\u0301🇫🇷a"), 3u);
    EXPECT_EQ(text::prefixGraphemes("e\u0301🇫🇷a", 2), "e\u0301🇫🇷");
}

TEST(Text, WordsSkipPunctuationAndSpaces) {
    EXPECT_EQ(text::words("Hello, world — 42!"), (std::vector<std::string>{"Hello", "world", "42"}));
    EXPECT_TRUE(text::words(" ,.; ").empty());
}

TEST(Text, TrimsUnicodeWhitespace) { EXPECT_EQ(text::trimmed("\u00a0 hi\t\n"), "hi"); }
