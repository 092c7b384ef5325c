/*
 * Checks LoadableModule, which opens a shared library by file name and looks up symbols, keeping a
 * readable error that names the missing file or symbol.
 */
#include "Platform/LoadableModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kivo;
using testing::HasSubstr;

TEST(LoadableModule, FindsASymbolOrSaysWhichFileOrNameIsMissing) {
    struct Case {
        const char* name;
        const char* file;
        const char* symbol;
        bool found;
        const char* errorMentions;
    };
    const Case cases[] = {
        {"a system library by its bare name", "libc.so.6", "getpid", true, ""},
        {"a name the library lacks", "libc.so.6", "kivo_no_such_entry", false, "kivo_no_such_entry"},
        {"a library that is not installed", "libkivo-not-installed.so", "getpid", false, "libkivo-not-installed.so"},
    };
    for (const auto& c : cases) {
        // HasSubstr with the empty text of a found case always passes, so the equality check below
        // is what requires error() to be empty after a successful lookup.
        LoadableModule module(c.file);
        EXPECT_EQ(module.symbol(c.symbol) != nullptr, c.found) << c.name;
        EXPECT_THAT(module.error(), HasSubstr(c.errorMentions)) << c.name;
        if (c.found) {
            EXPECT_EQ(module.error(), "") << c.name;
        }
    }
}

// After a failed load, later lookups, including typed function lookups, stay null, and error()
// keeps the first reason.
TEST(LoadableModule, AMissingLibraryStaysMissingWithItsReason) {
    LoadableModule module("libkivo-not-installed.so");
    ASSERT_EQ(module.symbol("first"), nullptr);
    const std::string reason = module.error();
    EXPECT_EQ(module.function<int()>("second"), nullptr);
    EXPECT_EQ(module.error(), reason);
}
