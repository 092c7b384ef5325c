/*
 * Checks WelcomeFlag::takeDue against an in-memory defaults store. The welcome is due when
 * "welcomeShown" does not read as true, or when the caller passes true. Every call shown here
 * leaves the key set to true.
 */
#include "Kivo/Shell/WelcomeFlag.h"

#include "Platform/Memory/MemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(WelcomeFlag, TheFirstLaunchIsDueAndLaterOnesAreNot) {
    MemoryUserDefaults defaults;
    EXPECT_TRUE(WelcomeFlag::takeDue(defaults, false));
    EXPECT_EQ(defaults.boolean("welcomeShown"), true);
    EXPECT_FALSE(WelcomeFlag::takeDue(defaults, false));
}

TEST(WelcomeFlag, AskingReplaysItOnAnyLaunchAndStillMarksItShown) {
    MemoryUserDefaults defaults({{"welcomeShown", true}});
    EXPECT_TRUE(WelcomeFlag::takeDue(defaults, true));
    EXPECT_EQ(defaults.boolean("welcomeShown"), true);

    MemoryUserDefaults fresh;
    EXPECT_TRUE(WelcomeFlag::takeDue(fresh, true));
    EXPECT_EQ(fresh.boolean("welcomeShown"), true);
}

TEST(WelcomeFlag, AValueOfAnotherTypeReadsAsNeverShown) {
    // A string stored under the key does not count as shown, and after the call the key reads back
    // as the boolean true.
    MemoryUserDefaults defaults({{"welcomeShown", std::string("yes")}});
    EXPECT_TRUE(WelcomeFlag::takeDue(defaults, false));
    EXPECT_EQ(defaults.boolean("welcomeShown"), true);
}
