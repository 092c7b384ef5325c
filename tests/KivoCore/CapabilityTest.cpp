/*
 * Checks how a Capability builds its id, term and title from its app, name, container and
 * operation. It also checks how the static titled and words helpers split and case text, and that
 * equality and std::hash cover every member. The anonymous-namespace builders make one app and two
 * base capabilities, a boolean property and a command, so each test can change one argument
 * against a fixed base.
 */
#include "KivoCore/Capabilities/Capability.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;

namespace {

// Every capability in these tests shares this app, so ids and titles differ only through the other
// arguments, and each id carries its bundle id.
Capability::App systemEvents() {
    return {"System", "com.apple.systemevents", Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
}

// The summary is a parameter so the equality test can build a twin that differs in that member
// alone.
Capability darkMode(std::string summary = "Whether dark mode is on") {
    return Capability(systemEvents(), "dark mode", "appearance preferences", std::move(summary),
                      Capability::Operation::property({"aprp", "thme"}), Capability::Value::boolean());
}

// A command capability with no container, an empty summary and no value, so only the optional
// parameter varies between calls.
Capability command(std::optional<std::string> parameter) {
    return Capability(systemEvents(), "log out", std::nullopt, "",
                      Capability::Operation::command("aevtlogo", std::move(parameter)), std::nullopt);
}

} // namespace

// A property's codes are joined with '.', so {"aprp", "thme"} gives ".../aprp.thme", while a
// single code gives ".../volu" with no separator.
TEST(Capability, IdJoinsBundleAndOperationKey) {
    EXPECT_EQ(darkMode().id(), "capability.com.apple.systemevents/aprp.thme");

    Capability oneCode(systemEvents(), "volume", std::nullopt, "", Capability::Operation::property({"volu"}),
                       Capability::Value::integer());
    EXPECT_EQ(oneCode.id(), "capability.com.apple.systemevents/volu");
}

// The parameter is not part of the id, so "prmt" and no parameter give the same id, even though
// the two operations still compare unequal.
TEST(Capability, CommandIdLeavesOutTheParameter) {
    EXPECT_EQ(command("prmt").id(), "capability.com.apple.systemevents/aevtlogo");
    EXPECT_EQ(command(std::nullopt).id(), command("prmt").id());
}

// term title-cases the name and appends " of " plus the title-cased container; title puts the
// app's display name and ": " in front of the term.
TEST(Capability, TermAndTitleNameTheContainer) {
    EXPECT_EQ(darkMode().term(), "Dark Mode of Appearance Preferences");
    EXPECT_EQ(darkMode().title(), "System: Dark Mode of Appearance Preferences");

    // Without a container the whole " of ..." part is dropped.
    Capability plain(systemEvents(), "dark mode", std::nullopt, "", Capability::Operation::property({"thme"}),
                     Capability::Value::boolean());
    EXPECT_EQ(plain.term(), "Dark Mode");
    EXPECT_EQ(plain.title(), "System: Dark Mode");
}

// Only the space character splits words: tabs and hyphens stay inside a word, runs of spaces and
// edge spaces collapse, and only each word's first grapheme changes. That change uses full case
// mapping, so "ß" becomes "SS". Bytes that are not valid UTF-8 pass through unchanged.
TEST(Capability, Titled) {
    struct Row {
        const char* name;
        std::string text, expected;
    };
    const Row rows[] = {
        {"words", "dark mode", "Dark Mode"},
        {"hyphenDoesNotSplit", "wi-fi power", "Wi-fi Power"},
        {"restOfWordUnchanged", "mAC oS", "MAC OS"},
        {"empty", "", ""},
        {"onlySpaces", "   ", ""},
        {"runsOfSpacesAndEdges", "dark   mode ", "Dark Mode"},
        {"leadingSpaces", "  dark", "Dark"},
        {"onlySpaceSplits", "a\tb c", "A\tb C"},
        {"fullUpperCaseMapping", "ßig", "SSig"},
        {"nonAscii", "élan ölig", "Élan Ölig"},
        {"firstCharacterIsAGrapheme", "e\u0301t\u00e9", "E\u0301t\u00e9"},
        // Names come from an app's scripting definition, which need not be UTF-8.
        {"wordNotUtf8KeptAsItIs", "dark \xE9t\xE9 mode", "Dark \xE9t\xE9 Mode"},
        {"truncatedSequence", "\xC3", "\xC3"},
    };
    // The row name goes into the failure message, so a failing case names itself.
    for (const auto& row : rows) EXPECT_EQ(Capability::titled(row.text), row.expected) << row.name;
}

// Words are lower-cased runs of letters and digits, inside or outside ASCII; any space or
// punctuation ends a word, and apostrophes and hyphens are no exception. A combining mark stays
// with its base letter, and text without spaces is never split by dictionary.
TEST(Capability, Words) {
    using Words = std::vector<std::string>;
    struct Row {
        const char* name;
        std::string text;
        Words expected;
    };
    const Row rows[] = {
        {"lowerCased", "Dark Mode", {"dark", "mode"}},
        {"punctuationSeparates", "Wi-Fi 6E", {"wi", "fi", "6e"}},
        {"apostropheSeparates", "don't", {"don", "t"}},
        {"empty", "", {}},
        {"onlyPunctuation", " -,.!? ", {}},
        {"lettersOutsideAscii", "Ärger über", {"ärger", "über"}},
        {"combiningMarkStaysInItsWord", "Cafe\u0301 au", {"cafe\u0301", "au"}},
        {"noDictionarySplitting", "日本語 テキスト", {"日本語", "テキスト"}},
        {"numbersOutsideAscii", "\u0663\u0664x", {"\u0663\u0664x"}},
    };
    for (const auto& row : rows) EXPECT_EQ(Capability::words(row.text), row.expected) << row.name;
}

// Two capabilities built from equal inputs must be equal and hash equally; each row then changes
// exactly one member and must compare unequal.
TEST(Capability, EqualityIsMemberWise) {
    const Capability base = darkMode();
    EXPECT_EQ(base, darkMode());
    EXPECT_EQ(std::hash<Capability>{}(base), std::hash<Capability>{}(darkMode()));

    // Only the value varies, so one builder covers both a missing value and a value of another
    // kind.
    auto withValue = [](std::optional<Capability::Value> value) {
        return Capability(systemEvents(), "dark mode", "appearance preferences", "Whether dark mode is on",
                          Capability::Operation::property({"aprp", "thme"}), std::move(value));
    };
    // Only the display name changes while the bundle id and url stay, so equality must compare the
    // whole app, not just its bundle id.
    Capability::App renamed = systemEvents();
    renamed.name = "System Events";
    struct Row {
        const char* name;
        Capability other;
    };
    const Row rows[] = {
        {"summary", darkMode("Another description")},
        {"app", Capability(renamed, "dark mode", "appearance preferences", "Whether dark mode is on",
                           Capability::Operation::property({"aprp", "thme"}), Capability::Value::boolean())},
        {"container", Capability(systemEvents(), "dark mode", std::nullopt, "Whether dark mode is on",
                                 Capability::Operation::property({"aprp", "thme"}), Capability::Value::boolean())},
        {"path", Capability(systemEvents(), "dark mode", "appearance preferences", "Whether dark mode is on",
                            Capability::Operation::property({"thme"}), Capability::Value::boolean())},
        {"valueAbsent", withValue(std::nullopt)},
        {"valueKind", withValue(Capability::Value::integer())},
    };
    for (const auto& row : rows) EXPECT_NE(base, row.other) << row.name;
}

// Operations and values compare their case first, then their payload: a command and a property
// made of the same codes differ. Enumeration cases compare in order and in number.
TEST(Capability, OperationsAndValuesCompareCaseThenPayload) {
    using Operation = Capability::Operation;
    using Value = Capability::Value;
    EXPECT_NE(command("prmt").operation(), command(std::nullopt).operation());
    EXPECT_NE(Operation::command("aevtlogo", std::nullopt), Operation::property({"aevt", "logo"}));

    Value lightDark = Value::enumeration({{"light", "lite"}, {"dark", "dark"}});
    Value lightDarkAgain = Value::enumeration({{"light", "lite"}, {"dark", "dark"}});
    EXPECT_EQ(lightDark, lightDarkAgain);
    // Equal enumerations built separately must also hash equally, or hashed containers would hold
    // both.
    EXPECT_EQ(std::hash<Value>{}(lightDark), std::hash<Value>{}(lightDarkAgain));
    EXPECT_NE(lightDark, Value::enumeration({{"dark", "dark"}, {"light", "lite"}}));
    EXPECT_NE(lightDark, Value::enumeration({{"light", "lite"}}));
    EXPECT_NE(Value::boolean(), Value::integer());
}
