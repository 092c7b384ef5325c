/*
 * Checks Uuid. Random values are version 4, with variant digit 8, 9, A or B. They print as 36
 * upper-case characters, round-trip through parse, and none repeat in a thousand draws. Parsing
 * takes either case but needs the hyphenated 8-4-4-4-12 shape.
 */
#include "Platform/Uuid.h"

#include <gtest/gtest.h>
#include <unordered_set>

using kivo::Uuid;

TEST(Uuid, RandomIsVersion4WithUpperCaseText) {
    Uuid uuid = Uuid::random();
    std::string text = uuid.string();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
    EXPECT_EQ(Uuid::parse(text), uuid);
    std::unordered_set<Uuid> many;
    for (int i = 0; i < 1000; ++i) many.insert(Uuid::random());
    EXPECT_EQ(many.size(), 1000u);
}

TEST(Uuid, ParsingAcceptsEitherCaseAndRejectsMalformedText) {
    auto lower = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Refused: an empty string, no hyphens, a non-hex digit, one character too many, and a hyphen
    // one place early.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    }
}
