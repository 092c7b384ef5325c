/*
 * Checks that InfoDictionary::load reads a bundle's Contents/Info.plist in either XML or binary
 * form and exposes its string entries, and that it returns nothing for anything it should not
 * parse. Each test lays out fake .app folders in a TempFolder, loads them by the bundle folder's
 * URL, and checks the accessors. A key whose value is not a string reads as nullopt. The refusal
 * cases cover size at and one byte over the cap, a non-dictionary root, malformed and empty text,
 * special files, a missing bundle, and hostile lists from fixture files.
 */
#include "KivoCore/Catalog/InfoDictionary.h"

#include "tests/Support/TempFolder.h"
#include "tests/fixtures/BinaryPlistBuilder.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace kivo;
using kivo::test::TempFolder;

namespace {

// The entries are spliced in as raw XML, so callers escape text themselves, as "&amp;" in the
// first test.
std::string xmlPlist(const std::string& entries) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" +
           entries + "</dict></plist>";
}

// The LSUIElement boolean gives the tests a value that is present but is not a string.
std::string binaryPlist(const std::string& bundleID, const std::string& definition) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(bundleID.c_str()));
    plist_dict_set_item(root, "OSAScriptingDefinition", plist_new_string(definition.c_str()));
    plist_dict_set_item(root, "LSUIElement", plist_new_bool(1));
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &data, &length);
    // The length is passed explicitly because binary plist data can contain NUL bytes.
    std::string out(data, length);
    std::free(data);
    plist_free(root);
    return out;
}

} // namespace

TEST(InfoDictionary, ReadsXmlAndBinaryBundles) {
    TempFolder folder;
    folder.write("Xml.app/Contents/Info.plist", xmlPlist(R"(
        <key>CFBundleIdentifier</key><string>com.example.xml</string>
        <key>CFBundleName</key><string>Xml &amp; Co</string>
        <key>OSAScriptingDefinition</key><string>Xml.sdef</string>
        <key>LSApplicationCategoryType</key><string>public.app-category.developer-tools</string>
        <key>CFBundleDisplayName</key><integer>7</integer>)"));
    folder.write("Bin.app/Contents/Info.plist", binaryPlist("com.example.bin", "Bin"));

    // load is given the .app folder, not the plist file, and finds Contents/Info.plist beneath it.
    auto xml = InfoDictionary::load(Url::fileURL((folder.path() / "Xml.app").string(), true));
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->bundleIdentifier(), "com.example.xml");
    EXPECT_EQ(xml->bundleName(), "Xml & Co");
    EXPECT_EQ(xml->scriptingDefinition(), "Xml.sdef");
    EXPECT_EQ(xml->applicationCategory(), "public.app-category.developer-tools");
    EXPECT_EQ(xml->displayName(), std::nullopt) << "a value of another type is no text";
    EXPECT_EQ(xml->string("Missing"), std::nullopt);

    auto binary = InfoDictionary::load(Url::fileURL((folder.path() / "Bin.app").string(), true));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->bundleIdentifier(), "com.example.bin");
    EXPECT_EQ(binary->scriptingDefinition(), "Bin");
    // LSUIElement holds a boolean, so string() yields nullopt instead of converting it.
    EXPECT_EQ(binary->string("LSUIElement"), std::nullopt);
}

TEST(InfoDictionary, RefusesWhatIsNoSmallDictionary) {
    TempFolder folder;
    auto small = xmlPlist("<key>CFBundleIdentifier</key><string>com.example.a</string>");
    // Padding is maxFileSize - small.size() + 1 spaces, so TooLarge is maxFileSize + 1 bytes and
    // AtCap, one space shorter, is exactly maxFileSize. AtCap must load, so the cap is inclusive
    // and trailing whitespace after the closing tag is accepted.
    std::string padding(InfoDictionary::maxFileSize - small.size() + 1, ' ');
    folder.write("TooLarge.app/Contents/Info.plist", small + padding);
    folder.write("AtCap.app/Contents/Info.plist", small + padding.substr(1));
    folder.write("Array.app/Contents/Info.plist",
                 R"(<?xml version="1.0"?><plist version="1.0"><array><string>a</string></array></plist>)");
    folder.write("Garbage.app/Contents/Info.plist", "not a property list at all <dict>");
    folder.write("Empty.app/Contents/Info.plist", "");
    std::filesystem::create_directories(folder.path() / "Fifo.app/Contents");
    // A FIFO with no writer: load must return without waiting for data that never comes, or this
    // test would hang.
    ASSERT_EQ(::mkfifo((folder.path() / "Fifo.app/Contents/Info.plist").c_str(), 0600), 0);
    std::filesystem::create_directories(folder.path() / "Zero.app/Contents");
    // /dev/zero never ends, so only a read cap that does not trust the reported file size keeps
    // this load from running forever.
    std::filesystem::create_symlink("/dev/zero", folder.path() / "Zero.app/Contents/Info.plist");

    auto load = [&](const char* name) { return InfoDictionary::load(Url::fileURL((folder.path() / name).string(), true)); };
    EXPECT_TRUE(load("AtCap.app"));
    // Missing.app is never written, so it covers a bundle with no Info.plist at all.
    for (const char* name : {"TooLarge.app", "Array.app", "Garbage.app", "Empty.app", "Fifo.app", "Zero.app", "Missing.app"}) {
        EXPECT_FALSE(load(name)) << name;
    }
}

// Each of these once aborted the process (libplist's getters assert on NUL) or overflowed its
// stack; a bundle carrying one is skipped like any unreadable bundle.
TEST(InfoDictionary, HostileListsAreRefusedWithoutTakingTheProcessDown) {
    TempFolder folder;
    const std::string fixtures = std::string(KIVO_FIXTURES) + "/plist/";
    const char* copied[] = {"nul-in-string.plist", "nul-in-utf16-string.bplist", "nul-in-utf16-key.bplist",
                            "cyclic-array.bplist"};
    for (const char* name : copied) {
        folder.write(std::string(name) + ".app/Contents/Info.plist", kivo::test::readFile(fixtures + name));
    }
    folder.write("Deep.app/Contents/Info.plist", kivo::test::BinaryPlistBuilder::nestedArrays(90'000));
    folder.write("Good.app/Contents/Info.plist", binaryPlist("com.example.good", "Good"));

    auto load = [&](const std::string& name) {
        return InfoDictionary::load(Url::fileURL((folder.path() / name).string(), true));
    };
    for (const char* name : copied) EXPECT_FALSE(load(std::string(name) + ".app")) << name;
    EXPECT_FALSE(load("Deep.app"));
    // Loading a good bundle after all the refusals shows the process is still working.
    auto good = load("Good.app");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->bundleIdentifier(), "com.example.good");
}
