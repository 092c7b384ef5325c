/*
 * Checks how Logger renders printf-style formats with privacy markers into MemoryLogSink lines,
 * and checks logFormatMatches, which compares a format with its argument kinds. %{public} values
 * are shown, while %{private} values and unmarked text become <private>. Each rendered line
 * carries its level, subsystem and category.
 */
#include "Platform/Logger.h"
#include "Platform/Memory/MemoryLogSink.h"

#include <gtest/gtest.h>

#include <array>

using kivo::LogArgumentKind;
using kivo::LogLevel;
using kivo::LogLine;
using kivo::Logger;
using kivo::MemoryLogSink;

namespace {

class LoggerTest : public testing::Test {
protected:
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    // Logs into the shared sink with the category run.
    Logger run{sink, "dev.mervato.kivo", "run"};

    // Valid only after something was logged, since back() on an empty list is undefined.
    std::string last() const { return sink->lines().back().text; }
};

} // namespace

// Unmarked integers such as %ld and %llu print their value, while unmarked %s is hidden. %% prints
// one percent sign, and text inside an argument is never read as a format.
TEST_F(LoggerTest, RendersEachSpecifierWithItsPrivacy) {
    const std::string title = "Lock Screen";
    run.error("%{public}s did not open: %{public}s", title, "not found");
    EXPECT_EQ(last(), "Lock Screen did not open: not found");
    run.notice("%{public}s: the app refused with %d: %{private}s", title, -1743, "secret text");
    EXPECT_EQ(last(), "Lock Screen: the app refused with -1743: <private>");
    run.notice("unmarked text is private: %s", title);
    EXPECT_EQ(last(), "unmarked text is private: <private>");
    run.notice("%{public}d, %{private}d, %ld, %llu", 1, 2, 3L, 4ULL);
    EXPECT_EQ(last(), "1, <private>, 3, 4");
    run.notice("100%% of %{public}s%%", std::string_view("it"));
    EXPECT_EQ(last(), "100% of it%");
    run.notice("no arguments, 50%% only");
    EXPECT_EQ(last(), "no arguments, 50% only");
    run.notice("%{public}s", "text with %s and %{public}d inside");
    EXPECT_EQ(last(), "text with %s and %{public}d inside");
}

// Two loggers share one sink, and lines keep call order across them. log() with an explicit level
// gives the same line as the matching named method.
TEST_F(LoggerTest, LinesCarryLevelSubsystemAndCategory) {
    Logger ovix(sink, "dev.mervato.kivo", "ovix");
    run.debug("d");
    run.info("i");
    run.notice("n");
    ovix.error("No answer: %{private}s", "the question");
    ovix.fault("f");
    run.log(LogLevel::error, "%{public}s did not open", "Notes");
    EXPECT_EQ(sink->lines(), (std::vector<LogLine>{
                                 {LogLevel::debug, "dev.mervato.kivo", "run", "d"},
                                 {LogLevel::info, "dev.mervato.kivo", "run", "i"},
                                 {LogLevel::notice, "dev.mervato.kivo", "run", "n"},
                                 {LogLevel::error, "dev.mervato.kivo", "ovix", "No answer: <private>"},
                                 {LogLevel::fault, "dev.mervato.kivo", "ovix", "f"},
                                 {LogLevel::error, "dev.mervato.kivo", "run", "Notes did not open"},
                             }));
}

// A default Logger has no sink and an empty category, and logging through it must not fail.
TEST(Logger, WithoutASinkLinesAreDropped) {
    Logger silent;
    silent.error("%{public}s", "nowhere");
    EXPECT_EQ(silent.category(), "");
}

// Each conversion takes one argument of its kind, and the counts must agree exactly. Sized integer
// forms count as integers, while %ls, %f, an unknown privacy word, a lone trailing % and an
// unclosed brace are all rejected.
TEST(LogFormat, FormatsAreCheckedAgainstTheirArguments) {
    using enum LogArgumentKind;
    struct Case {
        const char* name;
        const char* format;
        std::vector<LogArgumentKind> kinds;
        bool matches;
    };
    const Case cases[] = {
        {"textForPublicText", "%{public}s", {text}, true},
        {"integerForText", "%{public}s", {integer}, false},
        {"textForInteger", "%d", {text}, false},
        {"tooFewArguments", "%s and %s", {text}, false},
        {"tooManyArguments", "%s", {text, text}, false},
        {"percentTakesNoArgument", "%%", {}, true},
        {"sizedIntegers", "%ld %lld %zd %hd", {integer, integer, integer, integer}, true},
        {"sizedText", "%ls", {text}, false},
        {"unknownConversion", "%f", {integer}, false},
        {"unknownPrivacy", "%{secret}s", {text}, false},
        {"danglingPercent", "50%", {}, false},
        {"unclosedPrivacy", "%{public", {}, false},
    };
    for (const auto& row : cases) EXPECT_EQ(kivo::logFormatMatches(row.format, row.kinds), row.matches) << row.name;
}
