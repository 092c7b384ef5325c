#include "Platform/Linux/InotifyFolderWatcher.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using kivo::InotifyFolderWatcher;
using kivo::test::TempFolder;

namespace {

void write(const fs::path& file, const char* text = "x") { std::ofstream(file) << text; }

} // namespace

TEST(InotifyFolderWatcher, ReportsEachChangeInAFolderOrTheFolderBelowItOnce) {
    TempFolder temp;
    const fs::path apps = temp.path() / "applications";
    fs::create_directories(apps / "vendor");
    write(apps / "editor.desktop");
    InotifyFolderWatcher watcher({apps});
    EXPECT_FALSE(watcher.takeChanges());

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"new entry", [&] { write(apps / "player.desktop"); }},
        {"rewritten entry", [&] { write(apps / "editor.desktop", "changed"); }},
        {"renamed entry", [&] { fs::rename(apps / "player.desktop", apps / "music.desktop"); }},
        {"removed entry", [&] { fs::remove(apps / "music.desktop"); }},
        {"entry in a folder below", [&] { write(apps / "vendor" / "tool.desktop"); }},
        {"new folder below", [&] { fs::create_directory(apps / "suite"); }},
        // The new folder is watched from the look that reported it on.
        {"entry in the new folder", [&] { write(apps / "suite" / "writer.desktop"); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(watcher.takeChanges()) << step.name;
        EXPECT_FALSE(watcher.takeChanges()) << step.name << ", looked at twice";
    }
    // Reading an entry, or changing a folder two levels down, leaves the list alone.
    std::ifstream(apps / "editor.desktop").get();
    fs::create_directories(apps / "vendor" / "deep");
    EXPECT_TRUE(watcher.takeChanges());  // the new folder "deep" itself is an entry of "vendor"
    write(apps / "vendor" / "deep" / "other.desktop");
    EXPECT_FALSE(watcher.takeChanges());
}

TEST(InotifyFolderWatcher, AwaitsAMissingFolderAndIgnoresItsSiblings) {
    TempFolder temp;
    const fs::path apps = temp.path() / "share" / "applications";
    InotifyFolderWatcher watcher({apps});
    write(temp.path() / "unrelated.txt");
    fs::create_directory(temp.path() / "other");
    EXPECT_FALSE(watcher.takeChanges());

    fs::create_directory(temp.path() / "share");
    EXPECT_TRUE(watcher.takeChanges());
    fs::create_directory(apps);
    EXPECT_TRUE(watcher.takeChanges());
    write(apps / "editor.desktop");
    EXPECT_TRUE(watcher.takeChanges());

    fs::remove_all(apps);
    EXPECT_TRUE(watcher.takeChanges());
    EXPECT_FALSE(watcher.takeChanges());
    fs::create_directory(apps);
    EXPECT_TRUE(watcher.takeChanges());
}

TEST(InotifyFolderWatcher, EveryLevelSeesChangesAtAnyDepthButNotBeyondLinks) {
    TempFolder temp;
    const fs::path docs = temp.path() / "Docs";
    fs::create_directories(docs / "a" / "b" / "c");
    fs::create_directories(temp.path() / "elsewhere");
    fs::create_directory_symlink(temp.path() / "elsewhere", docs / "link");
    InotifyFolderWatcher watcher({docs}, InotifyFolderWatcher::Depth::everyLevel);
    EXPECT_FALSE(watcher.takeChanges());

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"entry three levels down", [&] { write(docs / "a" / "b" / "c" / "deep.txt"); }},
        {"new folders, several levels at once", [&] { fs::create_directories(docs / "new" / "x" / "y"); }},
        {"entry in the deepest new folder", [&] { write(docs / "new" / "x" / "y" / "f.txt"); }},
        {"folder moved below another", [&] { fs::rename(docs / "new", docs / "a" / "moved"); }},
        {"entry in the moved folder", [&] { write(docs / "a" / "moved" / "x" / "g.txt"); }},
        {"removed tree", [&] { fs::remove_all(docs / "a" / "b"); }},
        {"entry beside the removed tree", [&] { write(docs / "a" / "h.txt"); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(watcher.takeChanges()) << step.name;
        EXPECT_FALSE(watcher.takeChanges()) << step.name << ", looked at twice";
    }
    write(temp.path() / "elsewhere" / "outside.txt");
    EXPECT_FALSE(watcher.takeChanges()) << "a link to a folder is not followed";
}
