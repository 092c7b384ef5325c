// Reads the menus of a real GTK program (mousepad) through the accessibility bus. GTK pads menu
// titles with blanks to align them; the launcher must see the bare names, or the privacy rules
// miss what File > Open Recent lists.
#include "KivoCore/Accessibility/MenuPrivacy.h"
#include "KivoCore/Accessibility/MenuReader.h"
#include "Platform/Text.h"
#include "tests/AtspiX11/QtProgramTest.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace kivo;
using kivo::testing::pollUntil;

namespace {

constexpr const char* editor = "/usr/bin/mousepad";

class AtspiGtkMenuTest : public kivo::testing::QtProgramTest {
protected:
    void SetUp() override {
        QtProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (::access(editor, X_OK) != 0) GTEST_SKIP() << "needs mousepad";
        // A private home, so that the user's settings and recent files stay out of it.
        fixture = bus->launch({editor, "--disable-server"},
                              {"HOME=" + folder.path().string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
                               "XDG_DATA_HOME=" + (folder / "data").string(),
                               "XDG_CACHE_HOME=" + (folder / "cache").string()});
        ASSERT_GT(fixture, 0);
    }

    kivo::test::TempFolder folder;
};

} // namespace

TEST_F(AtspiGtkMenuTest, PaddedTitlesAreReadBareSoTheRecentMenuIsData) {
    std::vector<Command> commands;
    const bool listed = pollUntil(startLimit, [&] {
        commands = MenuReader::commands(*ax, fixture, "mousepad");
        return std::any_of(commands.begin(), commands.end(), [](const Command& c) { return c.title().starts_with("New Window"); });
    });
    ASSERT_TRUE(listed) << commands.size() << " commands read";
    for (const auto& command : commands) {
        EXPECT_EQ(command.title(), text::trimmed(command.title())) << "[" << command.title() << "]";
        EXPECT_EQ(command.detail(), text::trimmed(command.detail())) << "[" << command.detail() << "]";
    }
    // Under File > Open Recent, which is data only when the menu's title is read bare.
    const auto clear = std::find_if(commands.begin(), commands.end(),
                                    [](const Command& c) { return c.title() == "Clear History"; });
    ASSERT_NE(clear, commands.end());
    EXPECT_EQ(clear->id(), "menu.mousepad.File" + std::string(MenuReader::displaySeparator) + "Open Recent.Clear History");
    EXPECT_TRUE(MenuPrivacy::isData(*clear));
}

// The launcher reads the front app's menus on worker threads while Qt's main thread runs the
// process's default GLib main context. libatspi puts the direct connection it opens to each app
// on that default context; left there, the main thread reads and dispatches the connection while
// a worker waits on it for a reply, and one of them faults inside libatspi or libdbus.
TEST_F(AtspiGtkMenuTest, MenusReadOnWorkerThreadsWhileTheDefaultMainContextRuns) {
    std::size_t whole = 0;
    ASSERT_TRUE(pollUntil(startLimit, [&] { return (whole = MenuReader::commands(*ax, fixture, "mousepad").size()) > 10; }));
    std::atomic<bool> reading = true;
    // What Qt's event dispatcher does on the main thread.
    std::jthread mainLoop([&] {
        while (reading) g_main_context_iteration(nullptr, FALSE);
    });
    std::atomic<int> reads = 0;
    std::atomic<int> incomplete = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    {
        std::vector<std::jthread> readers;
        for (int thread = 0; thread < 3; ++thread)
            readers.emplace_back([&] {
                while (std::chrono::steady_clock::now() < until) {
                    ++(MenuReader::commands(*ax, fixture, "mousepad").size() == whole ? reads : incomplete);
                }
            });
    }
    reading = false;
    EXPECT_EQ(incomplete.load(), 0) << "of " << reads.load() + incomplete.load() << " reads";
    EXPECT_GT(reads.load(), 0);
}
