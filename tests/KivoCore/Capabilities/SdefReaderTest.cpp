/*
 * Tests SdefReader::capabilities, which parses scripting-definition XML bytes into Capability
 * objects for one app. The helpers wrap a body in a declaration, dictionary and suite, or wrap
 * properties in the application class. describe renders each capability as one comparable line, so
 * a table of byte inputs can be checked against expected lines. The first test walks the size,
 * encoding, DTD and malformed-input gates and the rules for keeping commands, parameters,
 * properties and enumerations. The second checks a whole Capability with its trimmed summary, and
 * the third bounds the output of nested preference objects.
 */
#include "KivoCore/Capabilities/SdefReader.h"

#include "Platform/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace kivo;

namespace {

// Every capability read here belongs to this app, so describe omits it.
Capability::App app() { return {"Demo", "com.example.demo", Url::fileURL("/Applications/Demo.app", true)}; }

// Declares UTF-8; the UTF-16 rows keep this declaration while encoding the bytes as UTF-16.
const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Wraps a body in a dictionary and a suite, where the reader looks for commands, classes and
// enumerations.
std::string document(const std::string& body) {
    return declaration + R"(<dictionary title="Demo"><suite name="Demo Suite" code="Demo">)" + body +
           "</suite></dictionary>";
}

// Properties come from the class named application, or one level down through its preference
// properties.
std::string application(const std::string& properties) {
    return R"(<class name="application" code="capp">)" + properties + "</class>";
}

// Pads with spaces after the closing tag to reach an exact byte count without changing the XML;
// text longer than size would be cut.
std::string padded(std::string text, std::size_t size) {
    text.resize(size, ' ');
    return text;
}

// Prefixes the byte-order mark FE FF for big-endian or FF FE for little-endian, then writes each
// UTF-16 code unit in that byte order.
Bytes utf16(const std::string& text, bool bigEndian) {
    Bytes out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (char16_t unit : text::toUtf16(text)) {
        auto high = static_cast<std::uint8_t>(unit >> 8), low = static_cast<std::uint8_t>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}

// One line per capability: name, container, event/parameter or path, value.
std::string describe(const Capability& capability) {
    std::string out = capability.name();
    if (capability.container()) out += " @" + *capability.container();
    out += ": ";
    // Commands show the event, then /parameter when one exists; properties show their key, which
    // for nested preferences joins both codes with a dot.
    if (auto command = capability.operation().getIf<Capability::Operation::Command>()) {
        out += command->event;
        if (command->parameter) out += "/" + *command->parameter;
    } else {
        out += capability.operation().key();
    }
    // No value prints "-"; anything neither boolean nor integer is treated as an enumeration and
    // listed as name=code in order.
    if (!capability.value()) return out + " -";
    if (capability.value()->getIf<Capability::Value::Boolean>()) return out + " boolean";
    if (capability.value()->getIf<Capability::Value::Integer>()) return out + " integer";
    out += " enum";
    for (const auto& enumerator : capability.value()->getIf<Capability::Value::Enumeration>()->enumerators) {
        out += " " + enumerator.name + "=" + enumerator.code;
    }
    return out;
}

std::vector<std::string> read(const Bytes& data) {
    std::vector<std::string> out;
    // Reads with the shared app and reduces each capability to its describe line, keeping the
    // reader's order.
    for (const auto& capability : SdefReader::capabilities(data, app())) out.push_back(describe(capability));
    return out;
}

// Every gate row carries this command, so an empty result means the whole document was rejected.
const std::string beep = R"(<command name="beep" code="sysobeep"/>)";
// An enumeration named appearances, which commands and properties reference by type.
const std::string appearance = R"(<enumeration name="appearances">
      <enumerator name="light" code="LiTe"/><enumerator name="dark" code="DaRk"/></enumeration>)";

} // namespace

// The size gate lies between 4,999,999 bytes, which are read, and 5,000,000, which yield nothing.
// UTF-16 input with a byte-order mark yields nothing, as does a DOCTYPE declaring an entity, even
// one never used. A DOCTYPE with only a system identifier is read. Malformed XML, a document
// without a root element and empty input give no capabilities.
TEST(SdefReader, GatesAndEdgeCases) {
    // Each row holds whole document bytes and the exact ordered lines expected; an empty list
    // means nothing was read.
    struct Row {
        const char* name;
        Bytes data;
        std::vector<std::string> expected;
    };
    // Command codes of seven or nine characters or with a non-ASCII letter are dropped, as are the
    // events named open, count, activate, sleep and open location. A required direct parameter
    // drops a command. Otherwise exactly one required, visible, coded boolean, integer or
    // enumeration parameter becomes the command's parameter, and optional ones are ignored.
    // Commands named empty trash or Log-Out are dropped, but a property named empty is kept.
    const Row rows[] = {
        {"largestReadableSize", bytesOf(padded(document(beep), 4'999'999)), {"beep: sysobeep -"}},
        {"oneByteTooLarge", bytesOf(padded(document(beep), 5'000'000)), {}},
        {"utf16LittleEndianWithMark", utf16(document(beep), false), {}},
        {"utf16BigEndianWithMark", utf16(document(beep), true), {}},
        {"unusedEntityDeclaration",
         bytesOf(declaration + R"(<!DOCTYPE dictionary [<!ENTITY x "y">]><dictionary><suite name="S" code="SSSS">)" +
                 beep + "</suite></dictionary>"),
         {}},
        {"doctypeWithoutEntities",
         bytesOf(declaration + R"(<!DOCTYPE dictionary SYSTEM "file://localhost/System/Library/DTDs/sdef.dtd">)" +
                 R"(<dictionary><suite name="S" code="SSSS">)" + beep + "</suite></dictionary>"),
         {"beep: sysobeep -"}},
        {"malformed", bytesOf(declaration + "<dictionary><suite>" + beep), {}},
        {"noRootElement", bytesOf(declaration + "<!-- nothing here -->"), {}},
        {"empty", Bytes{}, {}},
        {"commandCodes",
         bytesOf(document(R"(<command name="open" code="aevtodoc"/><command name="count" code="corecnte"/>
             <command name="short" code="sysobee"/><command name="long" code="sysobeepp"/>
             <command name="activate" code="miscactv"/><command name="wide" code="sysobeé"/>)" + beep)),
         {"beep: sysobeep -"}},
        {"directParameterMustBeOptional",
         bytesOf(document(R"(<command name="show" code="sysoshow"><direct-parameter type="file"/></command>
             <command name="play" code="sysoplay"><direct-parameter type="file" optional="yes"/></command>)")),
         {"play: sysoplay -"}},
        {"oneRequiredBooleanAmongOptionals",
         bytesOf(document(R"(<command name="mute" code="sysomute">
             <parameter name="loud" code="loud" type="text" optional="yes"/>
             <parameter name="state" code="stat" type="boolean"/>
             <parameter name="fade" code="fade" type="integer" optional="yes"/></command>)")),
         {"mute: sysomute/stat boolean"}},
        {"requiredParameterMustBeUsable",
         bytesOf(document(appearance + R"(
             <command name="say" code="sysosay_"><parameter code="text" type="text"/></command>
             <command name="pair" code="sysopair"><parameter code="aaaa" type="boolean"/>
               <parameter code="bbbb" type="boolean" optional="no"/></command>
             <command name="secret" code="sysosecr"><parameter code="sec_" type="boolean" hidden="yes"/></command>
             <command name="nocode" code="sysonoco"><parameter type="boolean"/></command>
             <command name="level" code="sysolevl"><parameter code="levl"><type type="integer"/></parameter></command>
             <command name="look" code="sysolook"><parameter code="look" type="appearances"/></command>)")),
         {"level: sysolevl/levl integer", "look: sysolook/look enum light=LiTe dark=DaRk"}},
        {"blockedWordsApplyToCommandsOnly",
         bytesOf(document(R"(<command name="empty trash" code="sysoempt"/><command name="Log-Out" code="sysologo"/>)" +
                          application(R"(<property name="empty" code="empt" type="boolean"/>)"))),
         {"empty: empt boolean"}},
        {"blockedEventsAndCodes",
         bytesOf(document(R"(<command name="sleep" code="fndrslep"/><command name="open location" code="GURLGURL"/>)" +
                          application(R"(<property name="visible" code="pvis" type="boolean"/>
             <property name="security preferences" code="secp" type="security preferences object"/>)") +
                          R"(<class name="security preferences object" code="secO">
             <property name="require password" code="pwrd" type="boolean"/></class>)")),
         {}},
        {"accessOnlyReadOnlyWhenExactlyR",
         bytesOf(document(application(R"(<property name="a" code="aaaa" type="boolean" access="r"/>
             <property name="b" code="bbbb" type="boolean" access="rw"/>
             <property name="c" code="cccc" type="boolean" access="w"/>
             <property name="d" code="dddd" type="boolean"/>
             <property name="e" code="eeee" type="boolean" access="R"/>)"))),
         {"b: bbbb boolean", "c: cccc boolean", "d: dddd boolean", "e: eeee boolean"}},
        {"preferencesNestOneLevel",
         bytesOf(document(application(R"(<property name="appearance preferences" code="aprp" access="r"
               type="appearance preferences object"/>)") +
                          R"(<class name="appearance preferences object" code="apro">
             <property name="dark mode" code="thme" type="boolean"/>
             <property name="deeper preferences" code="dppr" type="deeper object"/></class>
             <class name="deeper object" code="dpob"><property name="flag" code="flag" type="boolean"/></class>)")),
         {"dark mode @appearance preferences: aprp.thme boolean"}},
        {"onlyPreferencesNest",
         bytesOf(document(application(R"(<property name="appearance settings" code="aprp" type="holder"/>
             <property name="Appearance Preferences" code="aprq" type="holder"/>)") +
                          R"(<class name="holder" code="hldr"><property name="dark mode" code="thme" type="boolean"/></class>)")),
         {}},
        {"enumerationWithoutValidEnumerators",
         bytesOf(document(R"(<enumeration name="bad"><enumerator name="x" code="toolong"/><enumerator code="okok"/>
             <enumerator name="hidden" code="hidd" hidden="yes"/></enumeration>)" +
                          application(R"(<property name="style" code="styl" type="bad"/>)"))),
         {}},
        {"laterEnumerationWins",
         bytesOf(document(appearance +
                          R"(<enumeration name="appearances"><enumerator name="auto" code="AuTo"/></enumeration>
             <enumeration name="sizes"><enumerator name="big" code="bigg"/></enumeration><enumeration name="sizes"/>)" +
                          application(R"(<property name="look" code="look" type="appearances"/>
             <property name="size" code="size" type="sizes"/>)"))),
         {"look: look enum auto=AuTo"}},
        {"duplicateIdKeepsFirst",
         bytesOf(document(application(R"(<property name="dark mode" code="thme" type="boolean"/>)") +
                          R"(<class-extension extends="application">
             <property name="night mode" code="thme" type="boolean"/>
             <property name="volume" code="volu" type="integer"/></class-extension>)")),
         {"dark mode: thme boolean", "volume: volu integer"}},
        {"listTypesAndSeveralTypesGiveNothing",
         bytesOf(document(application(R"(<property name="a" code="aaaa"><type type="boolean" list="yes"/></property>
             <property name="b" code="bbbb"><type type="boolean"/><type type="integer"/></property>
             <property name="c" code="cccc"><type type="boolean" list="no"/></property>)"))),
         {"c: cccc boolean"}},
        {"hiddenElementsAreSkipped",
         bytesOf(declaration + R"(<dictionary><suite name="Hidden" code="HHHH" hidden="yes">)" + beep +
                 R"(</suite><suite name="S" code="SSSS"><command name="ring" code="sysoring" hidden="yes"/>)" +
                 application(R"(<property name="a" code="aaaa" type="boolean" hidden="yes"/>
                   <property name="b" code="bbbb" type="boolean" hidden="no"/>)") +
                 "</suite></dictionary>"),
         {"b: bbbb boolean"}},
        {"commandsComeBeforeProperties",
         bytesOf(document(application(R"(<property name="volume" code="volu" type="integer"/>)") + beep)),
         {"beep: sysobeep -", "volume: volu integer"}},
        {"malformedElementsSkippedAlone",
         bytesOf(document(R"(<command code="sysonona"/><command name="noco"/>)" + beep +
                          application(R"(<property code="nona" type="boolean"/><property name="x" code="xx" type="boolean"/>
             <property name="y" code="yyyy" type="boolean"/>)"))),
         {"beep: sysobeep -", "y: yyyy boolean"}},
    };
    // A property is dropped when its access is exactly "r", when it is hidden or list-typed or has
    // several types, or when it lacks a name or a four-character code. Only names ending in
    // lowercase "preferences" nest, one level deep. A later enumeration with the same name
    // replaces the earlier one, and a property with no valid enumerator is dropped. A repeated
    // code keeps the first; commands come before properties.
    for (const auto& row : rows) {
        EXPECT_EQ(read(row.data), row.expected) << row.name;
    }
}

// Compares a whole Capability, not just its describe line: app, no container, summary, the command
// operation with its parameter code, and the enumerators in order.
TEST(SdefReader, BuildsWholeValues) {
    // 250 characters, so the 200-grapheme summary limit cuts it.
    std::string description(250, 'e');
    description.replace(0, 3, "e\xCC\x81");  // one user-perceived character of two scalars
    auto data = bytesOf(document(appearance + R"(<command name="look" code="sysolook" description=")" + description +
                                 R"("><parameter code="look" type="appearances"/></command><command name="beep" code="sysobeep"/>)"));

    // Commands keep document order: look, then beep.
    auto found = SdefReader::capabilities(data, app());
    ASSERT_EQ(found.size(), 2u);
    Capability expected(app(), "look", std::nullopt, text::prefixGraphemes(description, 200),
                        Capability::Operation::command("sysolook", "look"),
                        Capability::Value::enumeration({{"light", "LiTe"}, {"dark", "DaRk"}}));
    EXPECT_EQ(found[0], expected);
    // The cut counts graphemes, so the accented first letter counts once and is not split from its
    // combining mark.
    EXPECT_EQ(text::graphemeCount(found[0].summary()), 200u);
    EXPECT_EQ(found[0].summary().size(), 202u);  // 3 bytes for the first character, 199 for the rest
    // A command without a description has an empty summary.
    EXPECT_EQ(found[1].summary(), "");
}

// An application whose every "…preferences" property holds a class with many properties once
// made n² capabilities (minutes and gigabytes for a 161 KB file).
TEST(SdefReader, PreferenceObjectsCannotMultiplyWithoutBound) {
    // Builds a class of count boolean properties with codes p000, p001 and so on in hex, each
    // distinct.
    auto classWith = [](const std::string& name, std::size_t count) {
        std::string out = R"(<class name=")" + name + R"(" code="Pref">)";
        for (std::size_t i = 0; i < count; ++i) {
            char code[24];  // room for any size_t, so the compiler sees no truncation
            // %03zx writes at least three hex digits, so every index under 0x1000 gives a
            // four-character code with its prefix.
            std::snprintf(code, sizeof code, "p%03zx", i);
            out += R"(<property name="option )" + std::to_string(i) + R"(" code=")" + code + R"(" type="boolean"/>)";
        }
        return out + "</class>";
    };
    // Builds count application properties named "group N preferences", all typed as settings so
    // each nests into that class; their codes run from q000 when distinct and are all q000
    // otherwise.
    auto preferences = [](std::size_t count, bool distinctCodes) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) {
            char code[24];  // room for any size_t, so the compiler sees no truncation
            std::snprintf(code, sizeof code, "q%03zx", distinctCodes ? i : 0);
            out += R"(<property name="group )" + std::to_string(i) + R"( preferences" code=")" + code +
                   R"(" type="settings"/>)";
        }
        return out;
    };
    // Without a bound, 400 preference objects of 400 properties each would give 160,000
    // capabilities.
    constexpr std::size_t n = 400;

    // Same code for every preference object: the same ids, so one object's worth.
    const auto repeated = SdefReader::capabilities(
        bytesOf(document(application(preferences(n, false)) + classWith("settings", n))), app());
    // The count equals n, one capability per inner property code.
    EXPECT_EQ(repeated.size(), n);

    // Distinct codes: distinct ids, cut at the cap in document order.
    const auto distinct = SdefReader::capabilities(
        bytesOf(document(application(preferences(n, true)) + classWith("settings", n))), app());
    // The last entry is option 199 of group 12, so the cap, filled in document order, is 12 × 400
    // + 200 = 5,000.
    ASSERT_EQ(distinct.size(), SdefReader::maxCapabilities);
    EXPECT_EQ(describe(distinct.front()), "option 0 @group 0 preferences: q000.p000 boolean");
    EXPECT_EQ(describe(distinct.back()), "option 199 @group 12 preferences: q00c.p0c7 boolean");
}
