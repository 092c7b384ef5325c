#include "Platform/Linux/SystemAccessibilitySettings.h"

#include <gtest/gtest.h>
#include <map>

using namespace kivo;

namespace {

struct FakeEnvironment {
    std::map<std::string, std::string> values;

    SystemAccessibilitySettings::Environment lookup() {
        return [this](const char* name) -> std::optional<std::string> {
            const auto found = values.find(name);
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    }
};

} // namespace

TEST(SystemAccessibilitySettings, OnlyOneAndZeroOverrideTheDefaultOfOff) {
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"one", "1", true},          {"zero", "0", false},       {"unset", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt}, {"word", "true", std::nullopt}, {"padded", " 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemAccessibilitySettings::overrideValue(c.value), c.expected);
    }
}

TEST(SystemAccessibilitySettings, ReadsEachSettingFromItsOwnVariableOnEveryCall) {
    FakeEnvironment environment;
    const SystemAccessibilitySettings settings(environment.lookup());
    EXPECT_FALSE(settings.reduceMotion());
    EXPECT_FALSE(settings.reduceTransparency());

    environment.values["KIVO_REDUCE_MOTION"] = "1";
    EXPECT_TRUE(settings.reduceMotion());
    EXPECT_FALSE(settings.reduceTransparency());

    environment.values["KIVO_REDUCE_TRANSPARENCY"] = "1";
    environment.values["KIVO_REDUCE_MOTION"] = "yes";
    EXPECT_TRUE(settings.reduceTransparency());
    EXPECT_FALSE(settings.reduceMotion());
}
