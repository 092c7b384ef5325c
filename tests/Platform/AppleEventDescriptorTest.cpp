#include "Platform/AppleEventDescriptor.h"

#include <gtest/gtest.h>

using namespace kivo;
using D = AppleEventDescriptor;

TEST(AppleEventDescriptor, CodePacksBytesAndKeepsTheLastFour) {
    struct Row {
        const char* name;
        std::string text;
        FourCharCode expected;
    };
    const Row rows[] = {
        {"empty", "", 0},
        {"prop", "prop", 0x70726F70},
        {"trailingSpaceCounts", "obj ", 0x6F626A20},
        {"dashes", "----", 0x2D2D2D2D},
        {"shortIsRightAligned", "ab", 0x00006162},
        {"fiveLettersKeepLastFour", "xprop", 0x70726F70},
        {"eventTextKeepsItsId", "coresetd", 0x73657464},
        {"utf8BytesNotCharacters", "\xC3\xA9t\xC3\xA9", 0xA974C3A9},  // "été": 5 bytes
        {"highByteNotSignExtended", "\xFF", 0x000000FF},
    };
    for (const auto& row : rows) EXPECT_EQ(D::code(row.text), row.expected) << row.name;
    static_assert(D::code("prop") == 0x70726F70, "usable in constant expressions");
}

TEST(AppleEventDescriptor, DescriptorTypes) {
    struct Row {
        const char* name;
        D descriptor;
        const char* type;
    };
    const Row rows[] = {
        {"null", D::null(), "null"},
        {"boolean", D::boolean(false), "bool"},
        {"datalessTrue", D::trueOrFalse(true), "true"},
        {"datalessFalse", D::trueOrFalse(false), "fals"},
        {"integer", D::integer(7), "long"},
        {"enumerated", D::enumerated(D::code("dark")), "enum"},
        {"type", D::type(D::code("prop")), "type"},
        {"string", D::string("x"), "utf8"},
        {"record", D::record(), "reco"},
        {"list", D::list({}), "list"},
        {"event", D::event(D::code("core"), D::code("getd"), 42), "aevt"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.descriptor.descriptorType(), D::code(row.type)) << row.name;
}

TEST(AppleEventDescriptor, EventsCompareByContentWhateverTheOrderParametersWereSet) {
    D a = D::event(D::code("core"), D::code("setd"), 42);
    a.setParameter(D::code("----"), D::null());
    a.setParameter(D::code("data"), D::integer(5));
    D b = D::event(D::code("core"), D::code("setd"), 42);
    b.setParameter(D::code("data"), D::integer(5));
    b.setParameter(D::code("----"), D::null());
    EXPECT_EQ(a, b);

    const auto& event = *a.getIf<D::Event>();
    EXPECT_EQ(event.returnID, -1);
    EXPECT_EQ(event.transactionID, 0);

    D otherTarget = b;
    otherTarget.getIf<D::Event>()->target = 43;
    EXPECT_NE(a, otherTarget);
    b.setParameter(D::code("data"), D::integer(6));  // replaces, never adds a second value
    EXPECT_NE(a, b);
    EXPECT_EQ(b.parameter(D::code("data")), D::integer(6));
}

TEST(AppleEventDescriptor, ValuesAreReadOnlyFromTheirOwnKind) {
    EXPECT_EQ(D::boolean(true).booleanValue(), true);
    EXPECT_EQ(D::trueOrFalse(false).booleanValue(), false);
    EXPECT_EQ(D::integer(1).booleanValue(), std::nullopt);
    EXPECT_EQ(D::integer(-1743).int32Value(), -1743);
    EXPECT_EQ(D::string("12").int32Value(), std::nullopt);
    EXPECT_EQ(D::string("no").stringValue(), "no");
    EXPECT_EQ(D::enumerated(D::code("dark")).stringValue(), std::nullopt);
    EXPECT_EQ(D::enumerated(D::code("dark")).enumCodeValue(), D::code("dark"));
    EXPECT_EQ(D::integer(3).parameter(D::code("----")), std::nullopt);
    EXPECT_EQ(D::record({{D::code("seld"), D::integer(3)}}).parameter(D::code("seld")), D::integer(3));
}

TEST(AppleEventDescriptor, RecordsCoerceToRecordTypesOnly) {
    D record = D::record({{D::code("seld"), D::type(D::code("thme"))}});
    auto specifier = record.coerced(D::code("obj "));
    ASSERT_TRUE(specifier);
    EXPECT_EQ(specifier->descriptorType(), D::code("obj "));
    EXPECT_EQ(specifier->parameter(D::code("seld")), D::type(D::code("thme")));
    EXPECT_NE(*specifier, record);

    EXPECT_EQ(record.coerced(D::code("long")), std::nullopt);
    EXPECT_EQ(D::integer(1).coerced(D::code("obj ")), std::nullopt);
    EXPECT_EQ(D::integer(1).coerced(D::code("long")), D::integer(1));
}
