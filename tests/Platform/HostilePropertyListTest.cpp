// Property lists from the disk that once aborted the process or overflowed the stack.
#include "Platform/PlistPrecheck.h"
#include "Platform/PropertyList.h"
#include "tests/Support/TempFolder.h"
#include "tests/fixtures/BinaryPlistBuilder.h"

#include <gtest/gtest.h>

#include <string>

using kivo::Bytes;
using kivo::DefaultsValue;
using kivo::PropertyList;
using kivo::test::BinaryPlistBuilder;

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes fixture(const char* name) {
    return bytesOf(kivo::test::readFile(std::string(KIVO_FIXTURES) + "/plist/" + name));
}

std::string xmlNestedArrays(std::size_t depth) {
    std::string out = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    for (std::size_t i = 0; i < depth; ++i) out += "<array>";
    for (std::size_t i = 0; i < depth; ++i) out += "</array>";
    return out + "</plist>";
}

// Every level holds the next twice: libplist would copy the innermost 2^depth times.
std::string sharedTwicePerLevel(std::size_t depth) {
    BinaryPlistBuilder builder;
    auto inner = builder.integer(1);
    for (std::size_t level = 0; level < depth; ++level) inner = builder.array({inner, inner});
    return builder.finish(inner);
}

} // namespace

TEST(PropertyList, RefusesListsThatWouldAbortOrExhaustTheReader) {
    const struct {
        const char* name;
        Bytes bytes;
    } rows[] = {
        {"NulInXmlString", fixture("nul-in-string.plist")},
        {"NulInUtf16String", fixture("nul-in-utf16-string.bplist")},
        {"NulInUtf16Key", fixture("nul-in-utf16-key.bplist")},
        {"ArrayHoldingItself", fixture("cyclic-array.bplist")},
        {"BinaryNinetyThousandLevels", bytesOf(BinaryPlistBuilder::nestedArrays(90'000))},
        {"XmlHundredThousandLevels", bytesOf(xmlNestedArrays(100'000))},
        {"SharedObjectsDoublingPerLevel", bytesOf(sharedTwicePerLevel(48))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.empty());
        EXPECT_FALSE(PropertyList::parse(row.bytes));
    }
}

TEST(PropertyList, NestingIsReadUpToTheLimit) {
    constexpr auto limit = kivo::PlistPrecheck::maximumDepth;
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "xml");
        auto nested = [&](std::size_t depth) {
            return bytesOf(binary ? BinaryPlistBuilder::nestedArrays(depth) : xmlNestedArrays(depth));
        };
        auto read = PropertyList::parse(nested(limit));
        ASSERT_TRUE(read);
        std::size_t depth = 1;
        for (const auto* array = read->as<DefaultsValue::Array>(); !array->empty();
             array = array->front().as<DefaultsValue::Array>()) {
            ++depth;
        }
        EXPECT_EQ(depth, limit);
        EXPECT_FALSE(PropertyList::parse(nested(limit + 2)));
    }
}

TEST(PropertyList, StringsStayWholeAndSharedObjectsAreReadEachTime) {
    BinaryPlistBuilder builder;
    auto shared = builder.utf16(u"Gr\u00fc\u00dfe");
    auto top = builder.array({shared, shared, builder.ascii("plain")});
    auto read = PropertyList::parse(bytesOf(builder.finish(top)));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, DefaultsValue(DefaultsValue::Array{"Grüße", "Grüße", "plain"}));
}
