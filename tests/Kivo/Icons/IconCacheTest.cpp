/*
 * Tests IconCache against a MemoryIconProvider that counts its lookups and a SteppedQueue that the
 * test turns by hand. Icons are compared by name, so a case shows which rule chose the icon, and
 * the lookup counts show what was cached. File icons are held up to a recently-used limit, apart
 * from a general cache for apps and clipboard sources, while the menu icon is read fresh each
 * time. Preloads post one command per turn of the queue and can be held, cancelled or outlived by
 * their cache.
 */
#include "Kivo/Icons/IconCache.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "Platform/Qt/NamedIcon.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>

using namespace kivo;
using Kind = Command::Kind;
using Target = Command::Target;

namespace {

// Only id, kind and target vary; the title is fixed and the other fields are empty.
Command command(std::string id, Kind kind, Target target) {
    return Command(std::move(id), "Title", kind, "", "", "", std::move(target), std::nullopt);
}

// The id comes from the path, so two paths never share an id; passing another kind checks that a
// file target still decides the icon.
Command fileCommand(const std::string& path, Kind kind = Kind::file) {
    return command("file." + path, kind, Target::file(Url::fileURL(path)));
}

// A capability of the app at appPath, given as a directory URL; two capabilities of one app differ
// in id but share the app's icon.
Command capabilityCommand(const std::string& bundleID, const std::string& appPath) {
    Capability capability({"App", bundleID, Url::fileURL(appPath, true)}, "dark mode", std::nullopt, "",
                          Capability::Operation::property({"drkM"}), Capability::Value::boolean());
    return command(capability.id(), Kind::capability, Target::definition(ActionDefinition::capability(capability)));
}

// Each entry gets a fresh random id, so only the source app ID links entries.
Command clipboardCommand(const std::string& id, const std::string& sourceAppID) {
    return command(id, Kind::clipboard, Target::clipboard(Uuid::random(), sourceAppID));
}

// A main loop the test turns one step at a time.
class SteppedQueue final : public MainQueue {
public:
    // Only queues, so nothing runs until the test turns the loop.
    void post(std::function<void()> work) override { pending_.push_back(std::move(work)); }
    // Pops before running, so work posted by this step goes to the back and waits for a later
    // turn; false means the queue was empty.
    bool runOne() {
        if (pending_.empty()) return false;
        auto work = std::move(pending_.front());
        pending_.pop_front();
        work();
        return true;
    }
    void runAll() {
        // Keeps turning until the queue is empty, including work posted meanwhile.
        while (runOne()) {}
    }

private:
    std::deque<std::function<void()>> pending_;
};

struct IconCacheTest : testing::Test {
    MemoryIconProvider provider;
    SteppedQueue turns;

    // Compares by name, so a test checks which icon was chosen, not its pixels.
    QString iconName(IconCache& cache, const Command& c) { return cache.icon(c).name(); }
};

} // namespace

TEST_F(IconCacheTest, ChoosesEachCommandsIconByTheFirstRuleThatApplies) {
    provider.setBrowser("/apps/browser.desktop");
    provider.setApplication("org.example.Editor", "/apps/editor.desktop");
    IconCache cache(provider, turns);
    struct Case {
        const char* name;
        Command command;
        QString icon;
    };
    // Kind alone does not decide: a file target shows the file whatever the kind, an app kind
    // needs an app target, and a menu item with no menu icon set falls back to "kivo". Clipboard
    // entries show the source app's desktop file when installed, a symbol when not, and "kivo"
    // with no source; capabilities show their app, except the system-events ID, which shows
    // "settings".
    const Case cases[] = {
        {"file", fileCommand("/home/u/a.txt"), "file:/home/u/a.txt"},
        {"folderThroughTheFileCache", fileCommand("/home/u/Docs", Kind::folder), "file:/home/u/Docs"},
        {"menuItemWithAFileTargetShowsTheFile", fileCommand("/home/u/b.txt", Kind::menuItem), "file:/home/u/b.txt"},
        {"menuItemWithoutMenuIcon", command("menu.1", Kind::menuItem, Target::shell("x")), "kivo"},
        {"setting", command("settings.sound", Kind::setting, Target::url(*Url::parse("settings:sound"))), "settings"},
        {"settingRow", command("row.1", Kind::settingRow, Target::url(*Url::parse("settings:row"))), "kivo"},
        {"app", command("app.editor", Kind::app, Target::app(Url::fileURL("/apps/Editor.app", true))),
         "file:/apps/Editor.app"},
        {"appWithAnotherTarget", command("app.odd", Kind::app, Target::shell("editor")), "kivo"},
        {"webSearch", command("web.1", Kind::webSearch, Target::url(*Url::parse("https://example.com"))),
         "file:/apps/browser.desktop"},
        {"action", command("action.lock", Kind::action, Target::lockScreen()), "kivo"},
        {"clipboardFromAnInstalledApp", clipboardCommand("clip.1", "org.example.Editor"), "file:/apps/editor.desktop"},
        {"clipboardFromAnUnknownApp", clipboardCommand("clip.2", "org.example.Gone"), "symbol:list.clipboard"},
        {"clipboardWithoutSource", clipboardCommand("clip.3", ""), "kivo"},
        {"capability", capabilityCommand("org.example.Player", "/apps/Player.app"), "file:/apps/Player.app"},
        {"systemEventsCapability", capabilityCommand("com.apple.systemevents", "/sys/System Events.app"), "settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iconName(cache, c.command), c.icon);
    }
}

TEST_F(IconCacheTest, WebSearchesAndUnknownClipboardSourcesFallBackToKivosIcon) {
    // No browser and no symbols: both the web search and the unknown clipboard source fall back.
    provider.setBrowser(std::nullopt);
    provider.setHasSymbols(false);
    IconCache cache(provider, turns);
    EXPECT_EQ(iconName(cache, command("web.1", Kind::webSearch, Target::url(*Url::parse("https://a.b")))), "kivo");
    EXPECT_EQ(iconName(cache, clipboardCommand("clip.1", "org.example.Gone")), "kivo");
}

TEST_F(IconCacheTest, AsksTheDesktopOncePerCommandClipboardSourceAndApp) {
    provider.setApplication("org.example.Editor", "/apps/editor.desktop");
    IconCache cache(provider, turns);
    const Command app = command("app.editor", Kind::app, Target::app(Url::fileURL("/apps/Editor.app", true)));
    // Two clipboard entries of one source, and two capabilities of one app, share their icon.
    const Command firstClip = clipboardCommand("clip.1", "org.example.Editor");
    const Command secondClip = clipboardCommand("clip.2", "org.example.Editor");
    const Command firstCapability = capabilityCommand("org.example.Player", "/apps/Player.app");
    Capability other({"App", "org.example.Player", Url::fileURL("/apps/Player.app", true)}, "volume", std::nullopt,
                     "", Capability::Operation::property({"volu"}), Capability::Value::integer());
    const Command secondCapability =
        command(other.id(), Kind::capability, Target::definition(ActionDefinition::capability(other)));
    // Counted from here, so only the loop's lookups matter.
    const std::size_t before = provider.lookups();
    for (int round = 0; round < 3; ++round)
        for (const Command* c : {&app, &firstClip, &secondClip, &firstCapability, &secondCapability}) cache.icon(*c);
    EXPECT_EQ(provider.fileLookups("/apps/Editor.app"), 1u);
    EXPECT_EQ(provider.applicationLookups("org.example.Editor"), 1u);
    EXPECT_EQ(provider.fileLookups("/apps/editor.desktop"), 1u);
    EXPECT_EQ(provider.fileLookups("/apps/Player.app"), 1u);
    // Four lookups in all: Editor.app; the Editor application and its desktop file once for both
    // clipboard entries; Player.app once for both capabilities.
    EXPECT_EQ(provider.lookups() - before, 4u);
}

TEST_F(IconCacheTest, KeepsTheMostRecentlyUsedFileIconsUpToTheLimit) {
    IconCache cache(provider, turns);
    const Command app = command("app.editor", Kind::app, Target::app(Url::fileURL("/apps/Editor.app", true)));
    // Puts an app icon in the general cache before any file icons are evicted.
    cache.icon(app);
    // Two commands naming one file share its icon.
    cache.icon(fileCommand("/f/0"));
    cache.icon(command("other.id", Kind::menuItem, Target::file(Url::fileURL("/f/0"))));
    EXPECT_EQ(provider.fileLookups("/f/0"), 1u);

    const std::size_t before = provider.fileLookups();
    // Fills /f/1 up to fileIconLimit − 1, which with /f/0 makes exactly fileIconLimit file icons.
    for (int i = 1; i < IconCache::fileIconLimit; ++i) cache.icon(fileCommand("/f/" + std::to_string(i)));
    cache.icon(fileCommand("/f/0"));    // now the most recently used
    cache.icon(fileCommand("/f/new"));  // one past the limit: the least recently used goes
    // limit − 1 new files plus /f/new, while touching /f/0 was a hit: exactly fileIconLimit
    // lookups.
    EXPECT_EQ(provider.fileLookups() - before, std::size_t(IconCache::fileIconLimit));

    cache.icon(fileCommand("/f/0"));
    // /f/0 survived because it was touched; /f/1, the oldest, was evicted and is looked up again.
    EXPECT_EQ(provider.fileLookups("/f/0"), 1u);
    EXPECT_EQ(cache.icon(fileCommand("/f/1")).name(), "file:/f/1");
    EXPECT_EQ(provider.fileLookups("/f/1"), 2u);
    // The general cache keeps its entries whatever happens to the file icons.
    cache.icon(app);
    EXPECT_EQ(provider.fileLookups("/apps/Editor.app"), 1u);
}

TEST_F(IconCacheTest, MenuRowsShowTheCurrentMenuIconWithoutCachingIt) {
    IconCache cache(provider, turns);
    const Command menu = command("menu.file.open", Kind::menuItem, Target::shell("open"));
    // No menu icon is set yet.
    EXPECT_EQ(iconName(cache, menu), "kivo");
    cache.setMenuIcon(NamedIcon::make("Editor"));
    EXPECT_EQ(iconName(cache, menu), "Editor");
    cache.setMenuIcon(NamedIcon::make("Player"));
    EXPECT_EQ(iconName(cache, menu), "Player");
    cache.setMenuIcon(std::nullopt);
    // Clearing the menu icon goes back to "kivo".
    EXPECT_EQ(iconName(cache, menu), "kivo");
}

TEST_F(IconCacheTest, ReadsTheStockIconsOnceWhenFirstNeededNotAtCreation) {
    provider.setBrowser("/apps/browser.desktop");
    const Command stockRows[] = {
        command("settings.a", Kind::setting, Target::url(*Url::parse("settings:a"))),
        command("web.1", Kind::webSearch, Target::url(*Url::parse("https://a.b"))),
        command("action.1", Kind::action, Target::lockScreen()),
        capabilityCommand("com.apple.systemevents", "/sys/System Events.app"),
    };
    // Runs twice: once letting the first row read the stock icons, once reading them up front.
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "read soon after the launch" : "read by the first row");
        const std::size_t before = provider.lookups();
        IconCache cache(provider, turns);
        // Creating the cache looks nothing up.
        EXPECT_EQ(provider.lookups(), before);
        if (readFirst) cache.readStockIcons();
        EXPECT_EQ(iconName(cache, stockRows[1]), "file:/apps/browser.desktop");
        const std::size_t afterFirst = provider.lookups();
        EXPECT_EQ(afterFirst - before, 4u);  // settings, own icon, browser, browser's icon
        for (const Command& row : stockRows) cache.icon(row);
        cache.readStockIcons();
        // Every stock row afterwards, and a second readStockIcons, add no lookups.
        EXPECT_EQ(provider.lookups(), afterFirst);
    }
}

TEST_F(IconCacheTest, PreloadComputesOneIconPerTurnOfTheMainLoop) {
    IconCache cache(provider, turns);
    // /p/2 appears twice.
    TaskHandle run = cache.preload({fileCommand("/p/1"), fileCommand("/p/2"), fileCommand("/p/2"), fileCommand("/p/3")});
    EXPECT_EQ(provider.fileLookups(), 0u);  // nothing happens before the main loop turns
    // One command per turn: the repeated /p/2 takes a turn but hits the cache, so the counts go 1,
    // 2, 2, 3.
    for (std::size_t expected : {1u, 2u, 2u, 3u}) {
        ASSERT_TRUE(turns.runOne());
        EXPECT_EQ(provider.fileLookups(), expected);
    }
    turns.runAll();
    // A preload that runs to the end is not counted as cancelled.
    EXPECT_FALSE(run.isCancelled());
    cache.icon(fileCommand("/p/3"));
    // The preloaded icon is served from the cache.
    EXPECT_EQ(provider.fileLookups("/p/3"), 1u);
}

TEST_F(IconCacheTest, CancellingAPreloadStopsBeforeTheNextCommandAndKeepsWhatItComputed) {
    IconCache cache(provider, turns);
    std::vector<Command> older, newer;
    for (int i = 0; i < 10; ++i) older.push_back(fileCommand("/old/" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) newer.push_back(fileCommand("/new/" + std::to_string(i)));
    TaskHandle olderRun = cache.preload(older);
    // Two turns compute /old/0 and /old/1.
    turns.runOne();
    turns.runOne();
    // A rebuilt list replaces the older one, as the search model does.
    olderRun.cancel();
    TaskHandle newerRun = cache.preload(newer);
    turns.runAll();
    EXPECT_EQ(provider.fileLookups("/old/0"), 1u);
    EXPECT_EQ(provider.fileLookups("/old/1"), 1u);
    EXPECT_EQ(provider.fileLookups("/old/2"), 0u);
    // Two old and three new files: the cancelled run stopped before /old/2.
    EXPECT_EQ(provider.fileLookups(), 5u);
    cache.icon(older[1]);
    // Icons computed before the cancel stay cached.
    EXPECT_EQ(provider.fileLookups("/old/1"), 1u);
}

TEST_F(IconCacheTest, HeldPreloadsStartWhenReleasedUnlessCancelledMeanwhile) {
    IconCache cache(provider, turns);
    // From here, preloads are queued but do not start, however the loop turns.
    cache.holdPreloads();
    TaskHandle cancelled = cache.preload({fileCommand("/old/1")});
    TaskHandle kept = cache.preload({fileCommand("/p/1"), fileCommand("/p/2")});
    cancelled.cancel();
    turns.runAll();
    // While held, turning the loop computes nothing.
    EXPECT_EQ(provider.fileLookups(), 0u);
    cache.releasePreloads();
    turns.runAll();
    EXPECT_EQ(provider.fileLookups("/old/1"), 0u);
    // Only the kept run's two files; the run cancelled while held never starts.
    EXPECT_EQ(provider.fileLookups(), 2u);
    // Released, later runs start at once again.
    TaskHandle later = cache.preload({fileCommand("/p/3")});
    turns.runAll();
    EXPECT_EQ(provider.fileLookups("/p/3"), 1u);
}

TEST_F(IconCacheTest, APreloadStepQueuedWhenTheCacheGoesAwayDoesNothing) {
    auto cache = std::make_unique<IconCache>(provider, turns);
    TaskHandle run = cache->preload({fileCommand("/p/1"), fileCommand("/p/2")});
    // The cache is destroyed with a preload step still queued.
    cache.reset();
    turns.runAll();
    // The orphaned step runs and looks nothing up.
    EXPECT_EQ(provider.fileLookups(), 0u);
}
