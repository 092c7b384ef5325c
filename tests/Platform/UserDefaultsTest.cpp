/*
 * Checks the in-memory defaults store. Each stored value answers only the getter of its own type,
 * set replaces a value even with one of another type, remove forgets keys and ignores unknown
 * ones, and keys come back sorted. DefaultsValue construction is also checked, so that literals
 * and integers of every width land in the expected kind.
 */
#include "DefaultsValuePrinter.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <gtest/gtest.h>

using kivo::Bytes;
using kivo::DefaultsValue;
using kivo::MemoryUserDefaults;

namespace {

struct TypedCase {
    const char* name;
    DefaultsValue value;
    int expectedGetter;  // index of the one getter that answers
};

// Asks every typed getter for one key; true where a getter gave a value.
std::vector<bool> answers(const kivo::UserDefaults& defaults, const std::string& key) {
    // The order here fixes the indices that expectedGetter uses, from boolean at 0 through
    // dictionary at 7.
    return {defaults.boolean(key).has_value(), defaults.integer(key).has_value(), defaults.real(key).has_value(),
            defaults.string(key).has_value(),  defaults.data(key).has_value(),    defaults.date(key).has_value(),
            defaults.array(key).has_value(),   defaults.dictionary(key).has_value()};
}

} // namespace

TEST(UserDefaults, OnlyTheGetterOfTheStoredTypeAnswers) {
    // Near-miss values sit side by side: zero stays an integer and is not false, the text true
    // stays a string, and an empty string is still a string.
    const TypedCase cases[] = {
        {"boolean", true, 0},
        {"integer", 1, 1},
        {"zeroInteger", 0, 1},
        {"real", 1.0, 2},
        {"string", "true", 3},
        {"emptyString", "", 3},
        {"data", kivo::bytesOf("1"), 4},
        {"date", DefaultsValue::Date{}, 5},
        {"array", DefaultsValue::Array{1}, 6},
        {"dictionary", DefaultsValue::Dictionary{{"a", 1}}, 7},
    };
    MemoryUserDefaults defaults;
    for (const auto& row : cases) defaults.set(row.name, row.value);
    for (const auto& row : cases) {
        std::vector<bool> expected(8, false);
        expected[static_cast<std::size_t>(row.expectedGetter)] = true;
        EXPECT_EQ(answers(defaults, row.name), expected) << row.name;
        EXPECT_EQ(defaults.get(row.name), row.value) << row.name;
    }
    EXPECT_EQ(answers(defaults, "missing"), std::vector<bool>(8, false));
    EXPECT_EQ(defaults.get("missing"), std::nullopt);
}

TEST(UserDefaults, SetReplacesRemoveForgetsAndKeysAreSorted) {
    MemoryUserDefaults defaults;
    defaults.set("b", 1);
    defaults.set("a", "one");
    // Replacing the integer with a boolean under the same key leaves the integer getter empty.
    defaults.set("b", false);
    EXPECT_EQ(defaults.boolean("b"), false);
    EXPECT_EQ(defaults.integer("b"), std::nullopt);
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"a", "b"}));
    defaults.remove("a");
    // Removing a key that was never set changes nothing; b is still listed below.
    defaults.remove("never there");
    EXPECT_EQ(defaults.keys(), std::vector<std::string>{"b"});
    EXPECT_EQ(defaults.string("a"), std::nullopt);
}

TEST(DefaultsValue, StringLiteralsAreStringsAndIntegersOfAnyWidthAreIntegers) {
    // A string literal must not reach a bool through the pointer-to-bool conversion. Widths such
    // as uint8_t and long widen to int64, while 1, 1.0 and true stay unequal.
    EXPECT_NE(DefaultsValue("text").as<std::string>(), nullptr);
    EXPECT_EQ(DefaultsValue("text").as<bool>(), nullptr);
    EXPECT_EQ(*DefaultsValue(std::uint8_t{200}).as<std::int64_t>(), 200);
    EXPECT_EQ(*DefaultsValue(-3L).as<std::int64_t>(), -3);
    EXPECT_NE(DefaultsValue(1), DefaultsValue(1.0));
    EXPECT_NE(DefaultsValue(true), DefaultsValue(1));
}
