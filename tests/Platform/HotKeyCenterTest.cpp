#include "Platform/Memory/MemoryHotKeyCenter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kivo;

namespace {

constexpr int space = 49;
constexpr int v = 9;
constexpr int command = 0x100;
constexpr int shift = 0x200;

struct HotKeyCenterTest : testing::Test {
    HotKeyCenterTest() {
        center.setHandler([this](std::uint32_t id, std::optional<kivo::Clock::TimePoint>) { fired.push_back(id); });
    }
    MemoryHotKeyCenter center;
    std::vector<std::uint32_t> fired;
};

} // namespace

TEST_F(HotKeyCenterTest, IdsCountFromOneAndAFailedAttemptUsesItsId) {
    center.setTaken(v, command | shift);
    EXPECT_EQ(center.registerHotKey(space, command), 1u);
    EXPECT_EQ(center.registerHotKey(v, command | shift), std::nullopt);
    EXPECT_EQ(center.registerHotKey(v, command), 3u);
    center.unregisterHotKey(1);
    // Ids are never reused, also after the registration that held one is gone.
    EXPECT_EQ(center.registerHotKey(space, command), 4u);
}

TEST_F(HotKeyCenterTest, RegistrationsCarryTheProgramsTag) {
    const std::uint32_t kivo = ('K' << 24) | ('I' << 16) | ('V' << 8) | 'O';
    EXPECT_EQ(HotKeyCenter::signature, kivo);
    center.registerHotKey(space, command);
    center.registerHotKey(v, command | shift);
    const std::vector<MemoryHotKeyCenter::Registration> expected{{kivo, 1, space, command},
                                                                 {kivo, 2, v, command | shift}};
    EXPECT_EQ(center.registrations(), expected);
}

TEST_F(HotKeyCenterTest, AHeldKeyFiresOncePerPress) {
    const auto id = *center.registerHotKey(space, command);
    center.press(id);
    center.press(id);  // auto-repeat, or a second press event without a release
    center.press(id);
    EXPECT_EQ(fired, std::vector<std::uint32_t>{id});
    center.release(id);
    center.press(id);
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{id, id}));
}

TEST_F(HotKeyCenterTest, EachRegistrationFiresWithItsOwnId) {
    const auto launcher = *center.registerHotKey(space, command);
    const auto clipboard = *center.registerHotKey(v, command | shift);
    EXPECT_TRUE(center.trigger(v, command | shift));
    EXPECT_TRUE(center.trigger(space, command));
    EXPECT_TRUE(center.trigger(space, command));
    EXPECT_FALSE(center.trigger(v, command));
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{clipboard, launcher, launcher}));
}

TEST_F(HotKeyCenterTest, EventsForUnknownIdsAreIgnored) {
    center.registerHotKey(space, command);
    for (std::uint32_t id : {0u, 2u, 99u}) {
        center.press(id);
        center.release(id);
    }
    EXPECT_TRUE(fired.empty());
}

TEST_F(HotKeyCenterTest, AfterUnregisteringNothingFiresAndASecondUnregisterIsHarmless) {
    const auto launcher = *center.registerHotKey(space, command);
    const auto clipboard = *center.registerHotKey(v, command | shift);
    center.unregisterHotKey(launcher);
    center.unregisterHotKey(launcher);
    center.unregisterHotKey(77);
    center.press(launcher);
    EXPECT_FALSE(center.trigger(space, command));
    EXPECT_FALSE(center.isRegistered(launcher));
    EXPECT_TRUE(center.isRegistered(clipboard));
    EXPECT_TRUE(center.trigger(v, command | shift));
    EXPECT_EQ(fired, std::vector<std::uint32_t>{clipboard});
}

TEST_F(HotKeyCenterTest, ACombinationIsRegisteredOnceAndFreedByUnregistering) {
    const auto first = *center.registerHotKey(space, command);
    EXPECT_EQ(center.registerHotKey(space, command), std::nullopt);
    center.unregisterHotKey(first);
    EXPECT_EQ(center.registerHotKey(space, command), 3u);
}

TEST_F(HotKeyCenterTest, ATakenCombinationCanBeFreedAgain) {
    center.setTaken(space, command);
    EXPECT_EQ(center.registerHotKey(space, command), std::nullopt);
    EXPECT_TRUE(center.registrations().empty());
    center.setTaken(space, command, false);
    EXPECT_EQ(center.registerHotKey(space, command), 2u);
}

TEST_F(HotKeyCenterTest, TheHandlerMayReplaceRegistrationsWhileItRuns) {
    const auto first = *center.registerHotKey(space, command);
    std::optional<std::uint32_t> second;
    center.setHandler([&](std::uint32_t id, std::optional<kivo::Clock::TimePoint>) {
        fired.push_back(id);
        center.unregisterHotKey(id);
        second = center.registerHotKey(space, command);
        center.setHandler(nullptr);
    });
    center.press(first);
    EXPECT_EQ(fired, std::vector<std::uint32_t>{first});
    EXPECT_EQ(second, 2u);
    center.release(first);
    EXPECT_TRUE(center.trigger(space, command));  // the cleared handler does nothing
    EXPECT_EQ(fired, std::vector<std::uint32_t>{first});
}
