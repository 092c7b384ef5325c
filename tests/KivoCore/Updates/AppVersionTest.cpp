#include "KivoCore/Updates/AppVersion.h"

#include <gtest/gtest.h>

using kivo::AppVersion;

namespace {

TEST(AppVersion, OrdersNumberByNumber) {
    struct Case {
        const char* name;
        const char* left;
        const char* right;
        std::strong_ordering order;
    };
    for (const Case& row : {Case{"twoDigitMinor", "1.10", "1.9", std::strong_ordering::greater},
                            Case{"trailingZeroIsEqual", "1.4", "1.4.0", std::strong_ordering::equal},
                            Case{"majorWins", "2", "1.99.99", std::strong_ordering::greater},
                            Case{"leadingZeroIsANumber", "1.05", "1.5", std::strong_ordering::equal},
                            Case{"longerIsNewer", "0.9.1", "0.9", std::strong_ordering::greater},
                            Case{"minorBeforePatch", "0.9.12", "0.10", std::strong_ordering::less}}) {
        SCOPED_TRACE(row.name);
        auto left = AppVersion::parse(row.left), right = AppVersion::parse(row.right);
        ASSERT_TRUE(left && right);
        EXPECT_TRUE((*left <=> *right) == row.order);
    }
}

TEST(AppVersion, RefusesAnythingButDottedNumbers) {
    for (const char* text : {"", "1.", ".1", "1..2", "1.2b3", "v1.2", " 1.2", "-1", "1.2 ", "1234567890",
                             "1.2.3.4.5.6.7.8.9"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AppVersion::parse(text), std::nullopt);
    }
    EXPECT_EQ(AppVersion::parse("123456789.1")->components(), (std::vector<std::uint32_t>{123456789, 1}));
}

} // namespace
