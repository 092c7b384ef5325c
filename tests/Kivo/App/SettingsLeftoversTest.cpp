// A kill during a settings write leaves the writer's temporary file beside the settings. The next
// Kivo that holds the instance lock removes such files, and nothing else, before it reads them;
// whatever opens the settings without the lock (kivo-query, tests) leaves the folder alone.
#include "Kivo/App/LinuxBackends.h"
#include "Kivo/Shell/InstanceLock.h"
#include "Platform/Linux/PlistUserDefaults.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kivo::test {
namespace {

std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

bool isLeftover(const std::string& name) { return name.size() == 22 && name.starts_with(".defaults.plist."); }

// The backends as Kivo makes them at start, over the settings file `settings`.
std::unique_ptr<LinuxBackends> start(const std::filesystem::path& settings, const InstanceLock* lock,
                                     std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>(),
                                     bool readOnly = false) {
    LinuxBackends::Options options;
    options.defaultsFile = settings;
    options.readOnlyDefaults = readOnly;
    options.instanceLock = lock;
    options.logSink = std::move(log);
    options.inert = true;
    return std::make_unique<LinuxBackends>(std::move(options));
}

std::string scope(LinuxBackends& backends) {
    const auto value = backends.defaults->get("scope");
    const auto* text = value ? value->as<std::string>() : nullptr;
    return text ? *text : "none";
}

} // namespace

TEST(SettingsLeftovers, OnlyTheKivoHoldingTheInstanceLockRemovesThemAndNothingElse) {
    TempFolder temp;
    const auto folder = temp.path() / "config/Kivo";
    const auto settings = folder / "defaults.plist";
    {
        PlistUserDefaults defaults(settings);
        defaults.set("scope", DefaultsValue(std::string("files")));
    }
    const std::string written = readFile(settings);
    for (const char* name : {".defaults.plist.Q1w2E3", ".defaults.plist.zzzzzz"}) writeFile(folder / name, "partial");
    for (const char* name : {".defaults.plist.tmp", ".defaults.plist.ABCDEFG", "defaults.plist.ABCDEF",
                             ".commands.json.ABCDEF"})
        writeFile(folder / name, "not the writer's");
    const std::vector<std::string> before = names(folder);

    const auto lockFile = temp.path() / "data/Kivo/instance.lock";
    InstanceLock lock(lockFile);
    {
        SCOPED_TRACE("no lock, as kivo-query and tests open the settings");
        EXPECT_EQ(scope(*start(settings, nullptr)), "files");
        EXPECT_EQ(scope(*start(settings, nullptr, std::make_shared<MemoryLogSink>(), true)), "files");
        EXPECT_EQ(names(folder), before);
    }
    {
        SCOPED_TRACE("another Kivo holds the lock");
        InstanceLock other(lockFile);
        ASSERT_EQ(other.tryLock(), InstanceLock::State::held);
        ASSERT_EQ(lock.tryLock(), InstanceLock::State::busy);
        EXPECT_EQ(scope(*start(settings, &lock)), "files");
        EXPECT_EQ(names(folder), before);
    }
    ASSERT_EQ(lock.tryLock(), InstanceLock::State::held);
    const auto log = std::make_shared<MemoryLogSink>();
    const auto backends = start(settings, &lock, log);
    EXPECT_EQ(scope(*backends), "files");
    EXPECT_EQ(names(folder), (std::vector<std::string>{".commands.json.ABCDEF", ".defaults.plist.ABCDEFG",
                                                       ".defaults.plist.tmp", "defaults.plist", "defaults.plist.ABCDEF"}));
    EXPECT_EQ(readFile(settings), written);
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_EQ(log->lines().front().text, "Temporary files of interrupted settings writes removed: 2.");
}

// A writer killed while it writes the settings as Kivo does, then the next start.
TEST(SettingsLeftovers, AWriterKilledMidWriteLeavesNoneAfterTheNextStart) {
    TempFolder temp;
    const auto folder = temp.path() / "config/Kivo";
    const auto settings = folder / "defaults.plist";
    PlistUserDefaults(settings).set("scope", DefaultsValue(std::string("apps")));
    auto countLeftovers = [&folder] {
        const auto found = names(folder);
        return std::size_t(std::count_if(found.begin(), found.end(), isLeftover));
    };
    int kills = 0;
    std::size_t leftovers = 0;
    // Each kill comes once a new temporary file is seen, so it lands inside a write unless the
    // rename beats it; a loaded machine makes that likelier, never a sleep's length.
    for (; kills < 400 && leftovers < 3; ++kills) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(started[0]);
            PlistUserDefaults defaults(settings, AtomicFileWriter(), Logger(), PlistUserDefaults::Saving::inBackground);
            for (std::int64_t count = 0;; ++count) {
                defaults.set("scope", DefaultsValue(std::string(count % 2 ? "files" : "apps")));
                defaults.set("padding", DefaultsValue(std::string(64 * 1024, 'p')));
                if (count == 0 && ::write(started[1], "s", 1) != 1) ::_exit(1);
                defaults.waitUntilSaved();
            }
        }
        ASSERT_GT(writer, 0);
        ::close(started[1]);
        char signal = 0;
        const bool writing = ::read(started[0], &signal, 1) == 1;
        ::close(started[0]);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (writing && countLeftovers() == leftovers && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself before it wrote";
        leftovers = countLeftovers();
    }
    ASSERT_GT(leftovers, 0u) << "no kill in " << kills << " hit a write midway";

    InstanceLock lock(temp.path() / "data/Kivo/instance.lock");
    ASSERT_EQ(lock.tryLock(), InstanceLock::State::held);
    const auto log = std::make_shared<MemoryLogSink>();
    const auto backends = start(settings, &lock, log);
    EXPECT_EQ(names(folder), std::vector<std::string>{"defaults.plist"}) << "after " << kills << " kills";
    const std::string kept = scope(*backends);
    EXPECT_TRUE(kept == "apps" || kept == "files") << kept;
    ASSERT_EQ(log->lines().size(), 1u) << "the settings read whole";
    EXPECT_EQ(log->lines().front().text,
              "Temporary files of interrupted settings writes removed: " + std::to_string(leftovers) + ".");
}

} // namespace kivo::test
