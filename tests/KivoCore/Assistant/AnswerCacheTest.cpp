#include "KivoCore/Assistant/AnswerCache.h"

#include <gtest/gtest.h>

#include <string>

using namespace kivo;
using OvixQuestions::Scope;

namespace {

// Results told apart by their token count.
SemanticResult result(std::string query, int tokens) {
    return SemanticResult{std::move(query), {}, 0.5, std::chrono::duration<double>(0.1), tokens, std::nullopt};
}

TEST(AnswerCache, FindsAnAnswerByNormalisedQueryInItsScopeOnly) {
    AnswerCache cache;
    cache.store(result("Wi-Fi", 1), Scope::commands());
    EXPECT_EQ(cache.answer(" \twi-fi  ", Scope::commands()), result("Wi-Fi", 1));
    EXPECT_EQ(cache.answer("WI-FI", Scope::commands()), result("Wi-Fi", 1));
    EXPECT_EQ(cache.answer("wi-fi", Scope::menu("Safari")), std::nullopt);
    EXPECT_EQ(cache.answer("wi-fi", Scope::files()), std::nullopt);
    EXPECT_EQ(cache.answer("wi-fi\n", Scope::commands()), std::nullopt);
}

TEST(AnswerCache, KeysTheStoredQueryNormalisedToo) {
    AnswerCache cache;
    cache.store(result("  Caf\u0065\u0301 ", 1), Scope::menu("Safari"));
    EXPECT_EQ(cache.answer("caf\u00E9", Scope::menu("Safari")), result("  Caf\u0065\u0301 ", 1));
    EXPECT_EQ(cache.answer("caf\u00E9", Scope::menu("Mail")), std::nullopt);
}

TEST(AnswerCache, SecondAnswerForTheSameKeyReplacesTheFirst) {
    AnswerCache cache;
    cache.store(result("blue", 1), Scope::commands());
    cache.store(result("Blue ", 2), Scope::commands());
    EXPECT_EQ(cache.answer("blue", Scope::commands()), result("Blue ", 2));
}

TEST(AnswerCache, StaleAnswerIsTheLastWhileTheQueryExtendsIt) {
    AnswerCache cache;
    EXPECT_EQ(cache.staleAnswer("blue"), std::nullopt);
    cache.store(result("bl", 1), Scope::commands());
    cache.store(result("blu", 2), Scope::menu("Finder"));
    EXPECT_EQ(cache.staleAnswer("blue"), result("blu", 2));
    EXPECT_EQ(cache.staleAnswer(" BLU "), result("blu", 2));
    EXPECT_EQ(cache.staleAnswer("bx"), std::nullopt);
    EXPECT_EQ(cache.staleAnswer("bl"), std::nullopt);
}

TEST(AnswerCache, StalePrefixIsByWholeCharacters) {
    AnswerCache cache;
    cache.store(result("q", 1), Scope::commands());
    EXPECT_EQ(cache.staleAnswer("q\u0307"), std::nullopt);
    EXPECT_EQ(cache.staleAnswer("qu"), result("q", 1));
}

TEST(AnswerCache, BlankLastQueryBeginsEveryQuery) {
    AnswerCache cache;
    cache.store(result("  ", 1), Scope::commands());
    EXPECT_EQ(cache.staleAnswer(""), result("  ", 1));
    EXPECT_EQ(cache.staleAnswer("anything"), result("  ", 1));
}

TEST(AnswerCache, ForgetLastKeepsTheAnswers) {
    AnswerCache cache;
    cache.store(result("dark", 1), Scope::commands());
    cache.forgetLast();
    EXPECT_EQ(cache.staleAnswer("dark mode"), std::nullopt);
    EXPECT_EQ(cache.answer("dark", Scope::commands()), result("dark", 1));
}

TEST(AnswerCache, RemoveAnswersKeepsTheLast) {
    AnswerCache cache;
    cache.store(result("dark", 1), Scope::commands());
    cache.removeAnswers();
    EXPECT_EQ(cache.answer("dark", Scope::commands()), std::nullopt);
    EXPECT_EQ(cache.staleAnswer("dark mode"), result("dark", 1));
}

TEST(AnswerCache, RemoveAllEmptiesBoth) {
    AnswerCache cache;
    cache.store(result("dark", 1), Scope::commands());
    cache.removeAll();
    EXPECT_EQ(cache.answer("dark", Scope::commands()), std::nullopt);
    EXPECT_EQ(cache.staleAnswer("dark mode"), std::nullopt);
    EXPECT_EQ(cache, AnswerCache());
}

} // namespace
