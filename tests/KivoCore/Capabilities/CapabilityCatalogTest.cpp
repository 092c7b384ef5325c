/*
 * Tests how CapabilityCatalog turns application bundles into capability commands. It finds a
 * bundle's scripting definition through its Info.plist, refuses files of the wrong type or size,
 * and builds commands from the commands and properties the definition declares. Bundles are
 * written into temporary folders, or served from memory by FakeBundles so that system paths can be
 * used. A further table checks how commands() ranks bundles by location and drops duplicates by
 * bundle ID and name.
 */
#include "KivoCore/Capabilities/CapabilityCatalog.h"

#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using namespace kivo;
using kivo::test::TempFolder;

namespace {

// A minimal Info.plist holding the bundle ID and, when given, the OSAScriptingDefinition value
// naming the definition file.
std::string infoPlist(const std::string& bundleID, const std::optional<std::string>& definition) {
    std::string entries = "<key>CFBundleIdentifier</key><string>" + bundleID + "</string>";
    if (definition) entries += "<key>OSAScriptingDefinition</key><string>" + *definition + "</string>";
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + entries + "</dict></plist>";
}

// Wraps the given elements in a single suite of a definition document.
std::string sdef(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE dictionary SYSTEM "file://localhost/System/Library/DTDs/sdef.dtd">
<dictionary title="Dictionary"><suite name="Suite" code="Suit">)" +
           body + "</suite></dictionary>";
}

// A command whose code becomes the last part of the command ID, as in capability.<bundle
// id>/sysobeep.
const std::string beep = R"(<command name="beep" code="sysobeep" description="Sound the alert"/>)";

Url bundle(const TempFolder& folder, const std::string& name) {
    return Url::fileURL((folder.path() / name).string(), true);
}

// A bundle with an Info.plist and, when given, a definition file in Contents/Resources.
Url makeBundle(const TempFolder& folder, const std::string& name, const std::string& bundleID,
               const std::optional<std::string>& key, const std::string& file = "", const std::string& content = "") {
    // The definition file is written only when a file name is given, so a row can have a key that
    // points to nothing.
    folder.write(name + "/Contents/Info.plist", infoPlist(bundleID, key));
    if (!file.empty()) folder.write(name + "/Contents/Resources/" + file, content);
    return bundle(folder, name);
}

} // namespace

// Titled as the desktop names the setting, hinted for the assistant.
TEST(CapabilityCatalog, SystemEventsDarkModeBecomesAHintedCommand) {
    // The dark mode property is reached through the application's appearance preferences property.
    // Its ID therefore joins the two codes as aprp.thme, and its operation holds both. The
    // commands come out with beep first and dark mode second. Dark mode's hint comes from a table
    // entry, while its detail keeps the definition's description.
    TempFolder folder;
    const std::string description = "Is dark mode on?";
    auto url = makeBundle(folder, "System Events.app", "com.apple.systemevents", "SystemEvents", "SystemEvents.sdef",
                          sdef(beep + R"(<class name="application" code="capp">
          <property name="appearance preferences" code="aprp" access="r" type="appearance preferences object"/></class>
        <class name="appearance preferences object" code="apro">
          <property name="dark mode" code="thme" type="boolean" description=")" +
                                                                                     description + R"("/></class>)"));

    auto commands = CapabilityCatalog::commands({url});
    ASSERT_EQ(commands.size(), 2u);

    // The expected app name is System, although the bundle folder is System Events.app.
    Capability::App app{"System", "com.apple.systemevents", url};
    Capability darkMode(app, "dark mode", "appearance preferences", description,
                        Capability::Operation::property({"aprp", "thme"}), Capability::Value::boolean());
    EXPECT_EQ(commands[1],
              Command("capability.com.apple.systemevents/aprp.thme", "System: Dark Mode of Appearance",
                      Command::Kind::capability,
                      "Switch the Mac between the light and the dark appearance: dark mode, light mode, night mode",
                      description, "", Command::Target::definition(ActionDefinition::capability(darkMode)),
                      std::nullopt));

    EXPECT_EQ(commands[0].id(), "capability.com.apple.systemevents/sysobeep");
    EXPECT_EQ(commands[0].title(), "System: Beep");
    EXPECT_EQ(commands[0].hint(), "Sound the alert") << "without a table entry the hint is the description";
    EXPECT_EQ(commands[0].detail(), "Sound the alert");
}

// systemApps lists only the System Events bundle path, and an empty bundle list gives no commands.
TEST(CapabilityCatalog, SystemAppsIsSystemEvents) {
    ASSERT_EQ(CapabilityCatalog::systemApps().size(), 1u);
    EXPECT_EQ(CapabilityCatalog::systemApps()[0].path(), "/System/Library/CoreServices/System Events.app");
    EXPECT_TRUE(CapabilityCatalog::commands({}).empty());
}

// The OSAScriptingDefinition value is a bare file name in Contents/Resources. .sdef is appended
// unless the value already ends in lowercase .sdef, so Foo.SDEF looks for Foo.SDEF.sdef. A slash
// or .. in the value, a missing key or file, and a bundle ID that is empty or holds an underscore,
// space or non-ASCII letter all give nothing. The app name is the bundle folder's name without
// .app.
TEST(CapabilityCatalog, LocatesTheDefinitionThroughTheInfoDictionary) {
    TempFolder folder;
    const std::string content = sdef(beep);
    struct Row {
        const char* name;
        std::string bundleID;
        std::optional<std::string> key;
        std::string file;
        std::optional<std::string> expectedName;  // nothing when the bundle gives no definition
    };
    const Row rows[] = {
        {"plainName", "com.example.plain", "Foo", "Foo.sdef", "plainName"},
        {"nameWithSuffix", "com.example.suffix", "Foo.sdef", "Foo.sdef", "nameWithSuffix"},
        {"suffixIsCaseSensitive", "com.example.case", "Foo.SDEF", "Foo.SDEF.sdef", "suffixIsCaseSensitive"},
        {"pathInKey", "com.example.path", "Sub/Foo.sdef", "Sub/Foo.sdef", std::nullopt},
        {"parentInKey", "com.example.parent", "../Foo.sdef", "Foo.sdef", std::nullopt},
        {"noKey", "com.example.nokey", std::nullopt, "Foo.sdef", std::nullopt},
        {"missingFile", "com.example.missing", "Foo", "", std::nullopt},
        {"underscoreInID", "com.example_demo", "Foo", "Foo.sdef", std::nullopt},
        {"spaceInID", "com.example demo", "Foo", "Foo.sdef", std::nullopt},
        {"nonAsciiInID", "com.exämple", "Foo", "Foo.sdef", std::nullopt},
        {"emptyID", "", "Foo", "Foo.sdef", std::nullopt},
    };
    for (const auto& row : rows) {
        auto url = makeBundle(folder, std::string(row.name) + ".app", row.bundleID, row.key, row.file, content);
        auto found = CapabilityCatalog::dictionary(url);
        ASSERT_EQ(found.has_value(), row.expectedName.has_value()) << row.name;
        if (!found) continue;
        EXPECT_EQ(found->app, (Capability::App{*row.expectedName, row.bundleID, url})) << row.name;
        // data must be the definition file's bytes exactly as written.
        EXPECT_EQ(found->data, bytesOf(content)) << row.name;
    }
}

// A FIFO and a symlink to /dev/zero must be refused without being read, since reading a FIFO with
// no writer blocks and /dev/zero never ends. A file of 4,999,999 bytes is read, while one byte
// more is refused. commands() skips the refused bundles and keeps only AtCap's beep.
TEST(CapabilityCatalog, HostileDefinitionFilesAreSkippedWithoutReading) {
    TempFolder folder;
    auto fifo = makeBundle(folder, "Fifo.app", "com.example.fifo", "Fifo");
    std::filesystem::create_directories(folder.path() / "Fifo.app/Contents/Resources");
    ASSERT_EQ(::mkfifo((folder.path() / "Fifo.app/Contents/Resources/Fifo.sdef").c_str(), 0600), 0);
    auto zero = makeBundle(folder, "Zero.app", "com.example.zero", "Zero");
    std::filesystem::create_directories(folder.path() / "Zero.app/Contents/Resources");
    std::filesystem::create_symlink("/dev/zero", folder.path() / "Zero.app/Contents/Resources/Zero.sdef");

    std::string largest = sdef(beep);
    // Padding goes after the closing tag, and trailing whitespace leaves the document valid, so
    // size alone decides which of the two bundles is refused.
    largest.resize(4'999'999, ' ');
    auto atCap = makeBundle(folder, "AtCap.app", "com.example.atcap", "AtCap", "AtCap.sdef", largest);
    auto tooLarge = makeBundle(folder, "TooLarge.app", "com.example.large", "TooLarge", "TooLarge.sdef", largest + " ");

    EXPECT_FALSE(CapabilityCatalog::dictionary(fifo));
    EXPECT_FALSE(CapabilityCatalog::dictionary(zero));
    EXPECT_FALSE(CapabilityCatalog::dictionary(tooLarge));
    auto commands = CapabilityCatalog::commands({fifo, zero, tooLarge, atCap});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id(), "capability.com.example.atcap/sysobeep");
}

namespace {

// Bundles served from memory, so that paths under /System and /Applications can be ranked.
struct FakeBundles {
    std::map<std::string, std::pair<std::string, std::string>> apps;  // path -> bundle id, display name

    // Stands in for reading a bundle. A known path gets its ID, its display name and a beep-only
    // definition, and any other path gives nothing, as an unreadable bundle would.
    std::optional<CapabilityCatalog::ScriptingDefinition> operator()(const Url& url) const {
        auto found = apps.find(url.path());
        if (found == apps.end()) return std::nullopt;
        return CapabilityCatalog::ScriptingDefinition{{found->second.second, found->second.first, url}, bytesOf(sdef(beep))};
    }
};

// Maps each command back to the path of the bundle its capability came from, so rows compare by
// path. Every command here is expected to have a capability definition.
std::vector<std::string> readPaths(const std::vector<Command>& commands) {
    std::vector<std::string> out;
    for (const auto& command : commands) {
        auto definition = command.definition();
        out.push_back(definition->getIf<ActionDefinition::Capability>()->capability.app().url.path());
    }
    return out;
}

std::vector<Url> urls(std::initializer_list<const char*> paths) {
    std::vector<Url> out;
    for (const char* path : paths) out.push_back(Url::fileURL(path, true));
    return out;
}

} // namespace

// Bundles under /System/ rank first, then /Applications/, then all others, with input order kept
// within a rank. Among bundles sharing an ID or a display name only the best-ranked one is kept. A
// bundle dropped for its name still claims its ID, so /opt/B loses to it too. Unreadable bundles
// are skipped without claiming anything, and each prefix must be followed by a slash.
TEST(CapabilityCatalog, RanksAndDeduplicatesBundles) {
    struct Row {
        const char* name;
        FakeBundles bundles;
        std::vector<Url> input;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"sameIDSystemFirst",
         {{{"/Users/x/Applications/A.app", {"com.a", "A"}},
           {"/Applications/A.app", {"com.a", "A"}},
           {"/System/Applications/A.app", {"com.a", "A"}}}},
         urls({"/Users/x/Applications/A.app", "/Applications/A.app", "/System/Applications/A.app"}),
         {"/System/Applications/A.app"}},
        {"sameNameApplicationsBeforeOthers",
         {{{"/opt/A.app", {"com.one", "A"}}, {"/Applications/A.app", {"com.two", "A"}}}},
         urls({"/opt/A.app", "/Applications/A.app"}),
         {"/Applications/A.app"}},
        {"droppedByNameStillTakesItsID",
         {{{"/System/A.app", {"com.one", "A"}}, {"/Applications/A.app", {"com.two", "A"}},
           {"/opt/B.app", {"com.two", "B"}}}},
         urls({"/opt/B.app", "/Applications/A.app", "/System/A.app"}),
         {"/System/A.app"}},
        {"equalRanksKeepInputOrder",
         {{{"/opt/B.app", {"com.b", "B"}}, {"/home/A.app", {"com.a", "A"}}, {"/Applications/C.app", {"com.c", "C"}}}},
         urls({"/opt/B.app", "/home/A.app", "/Applications/C.app"}),
         {"/Applications/C.app", "/opt/B.app", "/home/A.app"}},
        {"unreadableBundlesTakeNothing",
         {{{"/opt/A.app", {"com.a", "A"}}}},
         urls({"/System/A.app", "/Applications/A.app", "/opt/A.app"}),
         {"/opt/A.app"}},
        {"prefixNeedsTheSlash",
         {{{"/SystemX/A.app", {"com.a", "A"}}, {"/ApplicationsX/B.app", {"com.b", "B"}}, {"/opt/C.app", {"com.c", "C"}}}},
         urls({"/opt/C.app", "/ApplicationsX/B.app", "/SystemX/A.app"}),
         {"/opt/C.app", "/ApplicationsX/B.app", "/SystemX/A.app"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(readPaths(CapabilityCatalog::commands(row.input, row.bundles)), row.expected) << row.name;
    }
}
