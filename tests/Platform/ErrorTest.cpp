#include "Platform/Error.h"

#include <gtest/gtest.h>

TEST(Error, CarriesItsMessage) {
    try {
        throw kivo::Error("Folder is not readable.");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Folder is not readable.");
        EXPECT_EQ(dynamic_cast<const kivo::Error&>(e).message(), "Folder is not readable.");
    }
}
