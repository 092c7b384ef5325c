/*
 * Tests the two bundle kinds through the same questions. DirectoryBundle reads an Info.plist from
 * its app folder and a second plist from a separate user path, and it finds resources as plain
 * file names inside the app folder. MemoryBundle answers from a dictionary and from a map of file
 * names to paths that it is given. writePlist writes a DefaultsValue dictionary as XML
 * property-list text, so each DirectoryBundle test starts from real files in a TempFolder.
 */
#include "DefaultsValuePrinter.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/PropertyList.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

using kivo::DefaultsValue;
using kivo::DirectoryBundle;
using kivo::test::TempFolder;
using kivo::test::writeFile;

namespace {

// The dictionary is moved into a DefaultsValue, turned into XML plist bytes, then into a string,
// and written at the path.
void writePlist(const std::filesystem::path& path, DefaultsValue::Dictionary dictionary) {
    writeFile(path, kivo::stringOf(kivo::PropertyList::xml(DefaultsValue(std::move(dictionary)))));
}

} // namespace

TEST(DirectoryBundle, TheUsersInfoKeysReplaceTheInstalledOnes) {
    TempFolder folder;
    writePlist(folder / "app" / "Info.plist", {{"CFBundleShortVersionString", "1.4"},
                                               {"OvixBaseURL", "https://installed.example"},
                                               {"Nested", DefaultsValue::Dictionary{{"a", 1}, {"b", 2}}}});
    writePlist(folder / "config" / "Info.plist",
               {{"OvixBaseURL", "https://user.example"}, {"Nested", DefaultsValue::Dictionary{{"a", 3}}}});

    // The first argument is the app folder, whose own Info.plist is read. The second is the full
    // path of the user's plist, whose top-level keys win over the installed ones.
    DirectoryBundle bundle(folder / "app", folder / "config" / "Info.plist");
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), "1.4");
    EXPECT_EQ(bundle.infoString("OvixBaseURL"), "https://user.example");
    // Replaced as a whole, not merged.
    EXPECT_EQ(bundle.infoValue("Nested"), DefaultsValue(DefaultsValue::Dictionary{{"a", 3}}));
    // infoString yields a value only for string entries, so a dictionary gives nullopt even though
    // infoValue finds it.
    EXPECT_EQ(bundle.infoString("Nested"), std::nullopt);
    EXPECT_EQ(bundle.infoValue("Missing"), std::nullopt);
}

TEST(DirectoryBundle, MissingOrBrokenInfoFilesAddNothing) {
    TempFolder folder;
    // A plist cut off mid-key makes the installed file unreadable. The user file must still be
    // read on its own.
    writeFile(folder / "Info.plist", "<plist><dict><key>");
    writePlist(folder / "config" / "Info.plist", {{"OnlyHere", true}});
    EXPECT_EQ(DirectoryBundle(folder.path(), folder / "config" / "Info.plist").infoValue("OnlyHere"),
              DefaultsValue(true));
    // A user path that does not exist, together with the broken installed file, leaves no keys at
    // all.
    EXPECT_EQ(DirectoryBundle(folder.path(), folder / "none.plist").infoValue("OnlyHere"), std::nullopt);
}

TEST(DirectoryBundle, FindsExistingResourcesByPlainFileNameOnly) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "app");
    writeFile(folder / "app" / "auroraGlow.frag", "shader");
    writeFile(folder / "app" / "LICENSE", "text");
    writeFile(folder / "outside.txt", "not ours");
    DirectoryBundle bundle(folder / "app", folder / "none.plist");

    EXPECT_EQ(bundle.resourcePath("auroraGlow", "frag"), folder / "app" / "auroraGlow.frag");
    // An empty extension means the name is used alone, with no dot added.
    EXPECT_EQ(bundle.resourcePath("LICENSE", ""), folder / "app" / "LICENSE");
    // Each pair must give nullopt: a file that does not exist, a name that climbs out of the app
    // folder, a bare "..", an empty name, and an extension carrying a path part that would resolve
    // back to the folder itself.
    const std::pair<const char*, const char*> refused[] = {
        {"auroraShimmer", "frag"}, {"../outside", "txt"}, {"..", ""}, {"", "frag"}, {"auroraGlow", "frag/.."},
    };
    for (const auto& [name, extension] : refused) EXPECT_EQ(bundle.resourcePath(name, extension), std::nullopt) << name;
}

TEST(MemoryBundle, AnswersFromWhatItWasGiven) {
    // Resources are keyed by "name.extension", so the path given for the key is returned
    // unchanged, without checking that it exists.
    kivo::MemoryBundle bundle({{"CFBundleShortVersionString", "2.0"}, {"Build", 7}}, {{"auroraGlow.frag", "/r/g.frag"}});
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), "2.0");
    // Build holds an integer, so only infoValue returns it.
    EXPECT_EQ(bundle.infoString("Build"), std::nullopt);
    EXPECT_EQ(bundle.infoValue("Build"), DefaultsValue(7));
    EXPECT_EQ(bundle.resourcePath("auroraGlow", "frag"), std::filesystem::path("/r/g.frag"));
    // With an empty extension the key is "auroraGlow", which is not in the map.
    EXPECT_EQ(bundle.resourcePath("auroraGlow", ""), std::nullopt);
}
