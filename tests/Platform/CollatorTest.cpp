/*
 * Tests Collator ordering across locales. Each row is checked through compare in both directions
 * and through the call operator, which works as a less-than predicate for sorting.
 */
#include "Platform/Collator.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Collapses compare's result to −1, 0 or 1, so rows can state an order without depending on its
// magnitude. For example, −7 becomes −1.
int sign(int value) { return (value > 0) - (value < 0); }

} // namespace

TEST(Collator, IgnoresCaseButNotAccents) {
    struct Row {
        const char* name;
        const char* locale;
        const char* a;
        const char* b;
        int order;
    };
    // The rows cover case-insensitive but accent-aware order, the POSIX and root locales, German
    // sorting Ä with A while Swedish sorts it after Z, an unknown locale, and an invalid UTF-8
    // byte.
    const Row rows[] = {
        {"lowercaseAmongItsLetter", "en_US", "alpha", "Beta", -1},
        {"caseAloneIsEqual", "en_US", "mail", "Mail", 0},
        {"accentsCount", "en_US", "resume", "résumé", -1},
        {"posixUsesRootRules", "en_US_POSIX", "alpha", "Beta", -1},
        {"posixCaseAloneIsEqual", "en_US_POSIX", "mail", "Mail", 0},
        {"rootLocale", "", "zeta", "Alpha", 1},
        {"germanUmlautWithA", "de_DE", "Äpfel", "Zebra", -1},
        {"swedishUmlautAfterZ", "sv_SE", "Äpple", "Zebra", 1},
        {"unknownLocaleFallsBack", "xx_YY", "alpha", "Beta", -1},
        {"invalidUtf8IsOrdered", "en_US", "\xff", "a", 1},
    };
    for (const auto& row : rows) {
        Collator collator{Locale(row.locale)};
        EXPECT_EQ(sign(collator.compare(row.a, row.b)), row.order) << row.name;
        // Swapping the arguments must flip the sign, and equal pairs must stay equal.
        EXPECT_EQ(sign(collator.compare(row.b, row.a)), -row.order) << row.name;
        // The call operator is a strict less-than, so equal pairs give false.
        EXPECT_EQ(collator(row.a, row.b), row.order < 0) << row.name;
    }
}
