#include "KivoCore/Preferences/LauncherShortcut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

using kivo::LauncherShortcut;

namespace {

struct MakeCase {
    std::string name;
    std::int64_t keyCode;
    std::int64_t modifiers;
    std::optional<int> keptModifiers;  // absent: the pair is refused
};

class LauncherShortcutMake : public testing::TestWithParam<MakeCase> {};

TEST_P(LauncherShortcutMake, RefusesOrMasks) {
    const auto& c = GetParam();
    auto shortcut = LauncherShortcut::make(c.keyCode, c.modifiers);
    ASSERT_EQ(shortcut.has_value(), c.keptModifiers.has_value());
    if (!shortcut) return;
    EXPECT_EQ(shortcut->keyCode(), c.keyCode);
    EXPECT_EQ(shortcut->modifiers(), *c.keptModifiers);
}

constexpr std::int64_t cmd = 256, shift = 512, capsLock = 1024, option = 2048, control = 4096;

INSTANTIATE_TEST_SUITE_P(
    Table, LauncherShortcutMake,
    testing::Values(
        MakeCase{"CommandSpace", 49, cmd, cmd},
        MakeCase{"ShiftAloneIsNotEnough", 49, shift, std::nullopt},
        MakeCase{"NoModifiers", 49, 0, std::nullopt},
        MakeCase{"CapsLockAloneIsNotEnough", 49, capsLock, std::nullopt},
        MakeCase{"OptionAlone", 49, option, option},
        MakeCase{"ControlAlone", 49, control, control},
        MakeCase{"AllFourKept", 9, cmd | shift | option | control, cmd | shift | option | control},
        MakeCase{"CapsLockDropped", 49, cmd | capsLock, cmd},
        MakeCase{"UnknownBitsDropped", 49, cmd | 0x1 | 0x80 | 0x2000 | (std::int64_t{1} << 40), cmd},
        MakeCase{"NegativeMaskKeepsTheFourModifiers", 49, -1, cmd | shift | option | control},
        MakeCase{"LowestKeyCode", 0, cmd, cmd},
        MakeCase{"HighestKeyCode", 127, cmd, cmd},
        MakeCase{"KeyCodeAboveRange", 128, cmd, std::nullopt},
        MakeCase{"NegativeKeyCode", -1, cmd, std::nullopt},
        MakeCase{"KeyCodeThatWouldNarrowToSpace", (std::int64_t{1} << 32) + 49, cmd, std::nullopt},
        MakeCase{"Escape", 53, cmd, std::nullopt},
        MakeCase{"CommandKey", 55, option, std::nullopt},
        MakeCase{"RightCommandKey", 54, option, std::nullopt},
        MakeCase{"ShiftKey", 56, cmd, std::nullopt},
        MakeCase{"RightShiftKey", 60, cmd, std::nullopt},
        MakeCase{"OptionKey", 58, cmd, std::nullopt},
        MakeCase{"RightOptionKey", 61, cmd, std::nullopt},
        MakeCase{"ControlKey", 59, cmd, std::nullopt},
        MakeCase{"RightControlKey", 62, cmd, std::nullopt},
        MakeCase{"CapsLockKey", 57, cmd, std::nullopt},
        MakeCase{"FunctionKey", 63, cmd, std::nullopt},
        MakeCase{"KeyBelowTheModifierKeys", 52, cmd, cmd},
        MakeCase{"KeyAboveTheModifierKeys", 64, cmd, cmd}),
    [](const auto& info) { return info.param.name; });

} // namespace

TEST(LauncherShortcut, DefaultsAreCommandSpaceAndControlShiftV) {
    EXPECT_EQ(LauncherShortcut::launcherDefault().keyCode(), 49);
    EXPECT_EQ(LauncherShortcut::launcherDefault().modifiers(), 256);
    // Control, not Command: Ctrl+Shift+V is the paste key of terminals and must not be grabbed.
    EXPECT_EQ(LauncherShortcut::clipboardDefault().keyCode(), 9);
    EXPECT_EQ(LauncherShortcut::clipboardDefault().modifiers(), 4096 | 512);
}

TEST(LauncherShortcut, EqualityAndHashCoverBothFields) {
    auto a = *LauncherShortcut::make(49, 256);
    EXPECT_EQ(a, LauncherShortcut::launcherDefault());
    EXPECT_EQ(a, *LauncherShortcut::make(49, 256 | 1024));  // equal once Caps Lock is masked off
    EXPECT_NE(a, *LauncherShortcut::make(49, 256 | 512));
    EXPECT_NE(a, *LauncherShortcut::make(48, 256));

    std::unordered_set<LauncherShortcut> set{a, *LauncherShortcut::make(49, 256 | 1024), LauncherShortcut::clipboardDefault()};
    EXPECT_EQ(set.size(), 2u);
}

TEST(LauncherShortcut, StoredFormRoundTrips) {
    LauncherShortcut::StoredForm stored{{"keyCode", 9}, {"modifiers", 4608}};
    EXPECT_EQ(LauncherShortcut::fromStoredForm(stored), LauncherShortcut::clipboardDefault());
    EXPECT_EQ(LauncherShortcut::clipboardDefault().storedForm(), stored);

    auto custom = *LauncherShortcut::make(0, 2048 | 4096);
    EXPECT_EQ(LauncherShortcut::fromStoredForm(custom.storedForm()), custom);
}

TEST(LauncherShortcut, StoredFormMissingAnEntryOrRefusedGivesNothing) {
    EXPECT_EQ(LauncherShortcut::fromStoredForm({{"keyCode", 49}}), std::nullopt);
    EXPECT_EQ(LauncherShortcut::fromStoredForm({{"modifiers", 256}}), std::nullopt);
    EXPECT_EQ(LauncherShortcut::fromStoredForm({}), std::nullopt);
    EXPECT_EQ(LauncherShortcut::fromStoredForm({{"keyCode", 53}, {"modifiers", 256}}), std::nullopt);
    EXPECT_EQ(LauncherShortcut::fromStoredForm({{"keyCode", 49}, {"modifiers", 512}}), std::nullopt);
    // Stored modifiers are cleaned the same way as freshly recorded ones.
    EXPECT_EQ(LauncherShortcut::fromStoredForm({{"keyCode", 49}, {"modifiers", 256 | 1024}}),
              LauncherShortcut::launcherDefault());
    EXPECT_EQ(LauncherShortcut::fromStoredForm({{"keyCode", 49}, {"modifiers", 256}, {"extra", 1}}),
              LauncherShortcut::launcherDefault());
}
