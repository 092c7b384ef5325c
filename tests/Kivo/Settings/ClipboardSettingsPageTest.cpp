/*
 * Tests the clipboard settings page over in-memory defaults, a hot-key center and a model harness.
 * It covers the excluded-program list and how stored ids map to shown lines, adding programs from
 * desktop entry files, the retention, storage and separator pickers, the two-press clear, the
 * storage row text and shortcut recording. The fixture wires the page to the same defaults its
 * preferences write, so tests can read results back through either one. The last test loads the
 * QML companion view and checks that its status line and storage picker follow the controllers.
 */
#include "Kivo/Settings/ClipboardSettingsPage.h"
#include "Kivo/Settings/QuickCompanionWindow.h"
#include "Kivo/Settings/ExcludedApp.h"
#include "Kivo/Settings/ExcludedPrograms.h"
#include "Kivo/Shell/HotKeys.h"
#include "Platform/Memory/MemoryHotKeyCenter.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "tests/Kivo/Clipboard/ClipboardModelHarness.h"
#include "tests/Kivo/QmlWarnings.h"
#include "tests/Kivo/Settings/CompanionFixture.h"
#include "tests/Support/TempFolder.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::ModelHarness;
using kivo::test::Seed;
using kivo::test::TempFolder;

namespace {

class ClipboardSettingsPageTest : public ::testing::Test {
protected:
    // The controller is restored before any test runs, and the recording test relies on a hot key
    // being present again once a recording ends.
    ClipboardSettingsPageTest() { shortcuts.restore(); }

    MemoryUserDefaults defaults;
    KivoPreferences kivoPreferences{defaults, FileFolderAccess::Environment{}};
    ClipboardPreferences preferences{defaults};
    MemoryHotKeyCenter center;
    HotKeys hotKeys{center};
    MemoryKeyboardLayout layout{{{9, "v"}}};
    ShortcutController shortcuts{kivoPreferences, ShortcutController::KeyPath::clipboardShortcut, hotKeys, layout};
    ModelHarness h;
    // Each inner list is one answer of the file picker, and a test sets this before calling add().
    std::vector<std::vector<std::filesystem::path>> pickerReplies;
    // Declared last because it refers to the harness model, the shortcut controller and the
    // preferences above, and members are built in declaration order. The picker callback replays
    // each queued reply in turn, so an empty pickerReplies behaves like a cancelled picker.
    ClipboardSettingsPage page{{.model = *h.model,
                                .shortcuts = shortcuts,
                                .preferences = preferences,
                                .chooseApps =
                                    [this](std::function<void(std::vector<std::filesystem::path>)> reply) {
                                        for (auto& files : pickerReplies) reply(files);
                                    },
                                .locale = Locale("en_US")}};
};

} // namespace

TEST_F(ClipboardSettingsPageTest, ShowsEachDefaultExcludedProgramOnceUnderItsLinuxName) {
    using Apps = std::vector<std::pair<std::string, std::string>>;
    // With fresh defaults the page lists one line per default program for this desktop, keyed by
    // its Linux id and in id order.
    EXPECT_EQ(page.excludedApps()->apps(), (Apps{{"1password", "1Password"},
                                                 {"bitwarden", "Bitwarden"},
                                                 {"keepassxc", "KeePassXC"},
                                                 {"seahorse", "Passwords and Keys"},
                                                 {"secrets", "Secrets"}}));

    // A program goes with all its ids; the macOS apps' ids stay stored, unshown.
    for (const auto& [id, name] : page.excludedApps()->apps()) page.excludedApps()->remove(QString::fromStdString(id));
    EXPECT_TRUE(page.excludedApps()->apps().empty());
    std::vector<std::string> kept;
    for (const auto& [id, name] : preferences.excludedApps()) kept.push_back(id);
    EXPECT_EQ(kept, (std::vector<std::string>{"com.agilebits.onepassword7", "com.apple.Passwords", "com.apple.keychainaccess"}));
    // The remaining ids are written through to the defaults dictionary, so its size matches the
    // three kept entries.
    ASSERT_TRUE(defaults.dictionary("clipboard.excludedApps"));
    EXPECT_EQ(defaults.dictionary("clipboard.excludedApps")->size(), 3u);
}

TEST(ExcludedPrograms, OneLinePerProgramOfThisDesktop) {
    using Map = std::map<std::string, std::string>;
    using Programs = std::vector<ExcludedPrograms::Program>;
    struct Case {
        const char* name;
        Map stored;
        Programs shown;
    };
    // Each case maps a stored id-to-name dictionary to the shown lines. Known macOS or desktop ids
    // fold into one Linux id, the name stored under the Linux id wins, macOS-only apps vanish, and
    // an empty name falls back to the id.
    const Case cases[] = {
        {"only the macOS id of a Linux program", {{"com.bitwarden.desktop", "Bitwarden"}}, {{"bitwarden", "Bitwarden"}}},
        {"desktop id and executable", {{"org.keepassxc.KeePassXC", "KeePassXC"}, {"keepassxc", "KeePassXC"}},
         {{"keepassxc", "KeePassXC"}}},
        {"the name an added entry gave wins", {{"org.gnome.seahorse.Application", "Passwords and Keys"}, {"seahorse", "Seahorse"}},
         {{"seahorse", "Seahorse"}}},
        {"macOS apps are not shown", {{"com.apple.keychainaccess", "Keychain Access"}, {"com.apple.Passwords", "Passwords"},
                                      {"com.agilebits.onepassword7", "1Password 7"}}, {}},
        {"an app the user added", {{"vault", "Vault"}, {"tool", ""}}, {{"tool", "tool"}, {"vault", "Vault"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ExcludedPrograms::shown(c.stored), c.shown) << c.name;
    // idsOf goes the other way, from a shown id to every stored id it covers. An id it does not
    // know covers only itself.
    EXPECT_EQ(ExcludedPrograms::idsOf("secrets"), (std::vector<std::string>{"secrets", "org.gnome.World.Secrets"}));
    EXPECT_EQ(ExcludedPrograms::idsOf("vault"), (std::vector<std::string>{"vault"}));
}

TEST_F(ClipboardSettingsPageTest, AddAppReadsDesktopEntriesAsDataAndRenamesAKnownIdInPlace) {
    TempFolder folder;
    const auto keepass = folder.write("org.keepassxc.KeePassXC.desktop",
                                      "[Desktop Entry]\nType=Application\nName=KeePassXC\nName[de]=KeePassXC DE\n"
                                      "Exec=env QT_SCALE=1 /usr/bin/keepassxc %f\n");
    const auto unnamed = folder.write("vault.desktop", "[Desktop Entry]\nType=Application\nExec=\"/opt/my vault/vault\"\n");
    const auto noExec = folder.write("tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\n");
    const auto link = folder.write("site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n");
    const auto other = folder.write("notes.txt", "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n");
    const auto noGroup = folder.write("bare.desktop", "Type=Application\nName=Bare\nExec=bare\n");
    const auto renamed = folder.write("keepass-again.desktop", "[Desktop Entry]\nType=Application\nName=KeePass\nExec=keepassxc\n");

    // A stored entry under the same id as a picked file is renamed in place rather than
    // duplicated.
    preferences.setExcludedApps({{"keepassxc", "Old name"}});
    // One picker reply holds seven files. Only Type=Application entries inside a [Desktop Entry]
    // group, in a .desktop file, are added, and every other file, including one that does not
    // exist, is named in the error.
    pickerReplies = {{keepass, unnamed, noExec, link, other, noGroup, folder / "missing.desktop"}};
    page.excludedApps()->add();
    auto apps = preferences.excludedApps();
    // The first file lands on the stored id and replaces its old name with the plain Name key, not
    // the localized one.
    EXPECT_EQ(apps.at("keepassxc"), "KeePassXC");
    EXPECT_EQ(apps.at("vault"), "vault") << "no Name: the file name without .desktop";
    EXPECT_EQ(apps.at("tool"), "Tool") << "no Exec: the desktop id";
    EXPECT_EQ(apps.size(), 3u) << "links, other files, entries without the group and missing files are skipped";
    // Rejected files are listed by file name in the order they were picked.
    EXPECT_EQ(page.excludedApps()->error(),
              "Not added, as they are no application entries: site.desktop, notes.txt, bare.desktop, missing.desktop");

    // This file's Exec is a bare keepassxc, so its id matches the stored entry although the file
    // name differs. The count stays three and only the name changes.
    pickerReplies = {{renamed}};
    page.excludedApps()->add();
    EXPECT_EQ(preferences.excludedApps().size(), 3u);
    EXPECT_EQ(preferences.excludedApps().at("keepassxc"), "KeePass");
    EXPECT_EQ(page.excludedApps()->error(), std::nullopt) << "a choice that was all apps clears the message";

    pickerReplies = {};  // cancelled
    // With no replies the callback never calls back, so nothing is added.
    page.excludedApps()->add();
    EXPECT_EQ(preferences.excludedApps().size(), 3u);
}

TEST_F(ClipboardSettingsPageTest, PickersStoreTheChosenValues) {
    // Fresh defaults light the third retention choice, the second storage choice and the first
    // separator.
    EXPECT_EQ(page.retentionIndex(), 2);
    EXPECT_EQ(page.storageIndex(), 1);
    EXPECT_EQ(page.separatorIndex(), 0);
    page.setStorageIndex(2);
    // Storage index 2 is stored as 1024 megabytes, and separator index 2 is stored as a tab.
    EXPECT_EQ(defaults.integer("clipboard.megabytes"), 1024);
    page.setSeparatorIndex(2);
    EXPECT_EQ(defaults.string("clipboard.separator"), "\t");
    page.setRetentionIndex(0);
    EXPECT_EQ(preferences.retentionDays(), 1);
    page.setRetentionIndex(9);
    EXPECT_EQ(preferences.retentionDays(), 1) << "out of range changes nothing";
    preferences.setRetentionDays(45);  // written elsewhere: no choice is shown
    EXPECT_EQ(page.retentionIndex(), -1);
}

TEST_F(ClipboardSettingsPageTest, TheClearTakesTwoPressesAndKeepsPinnedItemsUnlessAsked) {
    // The harness opens with two items, and only the first is flagged pinned.
    h.startOpen({{"pinned", 0, true}, {"plain", 1}});
    ASSERT_EQ(h.model->usage().totalCount(), 2);
    const auto before = h.model->usage().storedBytes();

    struct Step {
        const char* name;
        std::function<void()> act;
        std::string title;
        qint64 count;
    };
    // Step order matters. Leaving the page disarms, so the count falls only on a second press in a
    // row. The last step turns on includePinned and presses twice, so the pinned item goes too.
    const Step steps[] = {
        {"firstPressOnlyArms", [&] { page.pressClear(); }, "Confirm Clear", 2},
        {"leavingDisarms", [&] { page.handle(CompanionWindowEvent::pageDisappeared); }, "Clear History", 2},
        {"armAgain", [&] { page.pressClear(); }, "Confirm Clear", 2},
        {"secondPressClearsUnpinned", [&] { page.pressClear(); }, "Clear History", 1},
        {"includePinned", [&] { page.setIncludePinned(true); page.pressClear(); page.pressClear(); }, "Clear History", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(page.clearTitle(), step.title) << "the title turns back before the clear has finished";
        // The clear finishes asynchronously, so the harness settles before the items are counted.
        h.settle();
        EXPECT_EQ(h.model->usage().totalCount(), step.count);
    }
    EXPECT_TRUE(page.includePinned()) << "kept across presses";
    EXPECT_LT(h.model->usage().storedBytes(), before);
    // Index 10 is the last of the eleven rows, the clear row, and its label stays the same after
    // the clear.
    EXPECT_EQ(page.rows()[10].title, "Clear history");
    EXPECT_EQ(h.model->status(), "Clipboard history cleared.");
}

TEST_F(ClipboardSettingsPageTest, TheStorageRowSaysTheStoredSize) {
    // With nothing stored, the size is written as the word Zero.
    EXPECT_EQ(page.storageDetail(), "Zero KB saved. Old unpinned items are removed first.");
    // One 1500-character item makes the stored size non-zero, so a number is printed instead.
    h.startOpen({{std::string(1500, 'x'), 0}});
    const std::vector<SettingsRow> rows = page.rows();
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[7].title, "Storage limit");
    EXPECT_TRUE(rows[7].detail.ends_with(" KB saved. Old unpinned items are removed first.")) << rows[7].detail;
    EXPECT_FALSE(rows[7].detail.starts_with("Zero")) << rows[7].detail;
}

TEST_F(ClipboardSettingsPageTest, LeavingThePageEndsARecordingAndRestoresTheShortcut) {
    // Recording changes the button title and the shortcut row detail. pageDisappeared ends the
    // recording and restores the clipboard detail and the label.
    page.recordShortcut();
    EXPECT_EQ(page.shortcutTitle(), "Press shortcut");
    EXPECT_EQ(page.rows()[1].detail, ShortcutController::recordingDetail);
    page.recordShortcut();  // a second press changes nothing
    EXPECT_TRUE(shortcuts.isRecording());
    page.handle(CompanionWindowEvent::pageDisappeared);
    EXPECT_FALSE(shortcuts.isRecording());
    // A hot key is still registered after the recording ends.
    EXPECT_TRUE(shortcuts.hotKey());
    EXPECT_EQ(page.rows()[1].detail, ShortcutController::clipboardDetail);
    EXPECT_EQ(page.shortcutTitle(), shortcuts.label());
}

TEST(ExcludedApp, ReadsOnlyApplicationEntries) {
    TempFolder folder;
    // The id is the base name of the Exec program, without its arguments.
    EXPECT_EQ(ExcludedApp::read(folder.write("a.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=/bin/a --x\n")),
              (ExcludedApp{"a", "A"}));
    // Type=Application under any group other than [Desktop Entry] is rejected, as are an empty
    // file and a folder path.
    EXPECT_EQ(ExcludedApp::read(folder.write("b.desktop", "[Desktop Action new]\nType=Application\nName=B\n")), std::nullopt);
    EXPECT_EQ(ExcludedApp::read(folder.write("c.desktop", "")), std::nullopt);
    EXPECT_EQ(ExcludedApp::read(folder.path()), std::nullopt);
}

namespace {

// Searches the visual tree, which also holds the items a repeater made.
QQuickItem* findItem(QQuickItem* from, const char* name) {
    // Depth first: each child's subtree is searched before the next sibling, so the first match in
    // that order wins.
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == QLatin1String(name)) return child;
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

} // namespace

TEST(ClipboardSettingsView, LoadsAndShowsTheControllersStatusAndTheExcludedApps) {
    kivo::testing::QmlWarnings warnings;
    kivo::testing::CompanionFixture fixture;
    ModelHarness h;
    ClipboardPreferences preferences(fixture.defaults);
    CompanionView::Services services = fixture.services();
    services.clipboard = h.model.get();
    services.clipboardPreferences = &preferences;
    // The view gets the harness model and preferences built over the fixture's defaults, and
    // starts on the clipboard page.
    CompanionView view(services, fixture.callbacks(), nullptr);
    view.select(CompanionSection::clipboard);
    ASSERT_EQ(view.pageKind(), CompanionView::Page::Clipboard);
    QuickCompanionWindow window(view, [] { return QIcon(); });
    ASSERT_TRUE(window.hasContent()) << warnings.text();
    window.quickView().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.quickView()));
    QQuickItem* root = window.quickView().rootObject();
    // qWait runs the event loop, so pending QML updates are processed before items are looked up.
    QTest::qWait(30);

    QQuickItem* status = findItem(root, "statusLine");
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isVisible()) << "no status, no line";
    h.startOpen({{"one", 0}});
    // Clearing the history sets the model status, which the bound line then shows.
    h.model->editing().clearHistory(true);
    h.settle();
    QTest::qWait(10);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Clipboard history cleared."));

    QQuickItem* storage = findItem(root, "storagePicker");
    ASSERT_NE(storage, nullptr);
    // The picker starts at 256 MB. Calling the QML chose function with 0 writes the first choice,
    // 64 MB, to the preferences.
    EXPECT_EQ(storage->property("currentText").toString(), QStringLiteral("256 MB"));
    QMetaObject::invokeMethod(storage, "chose", Q_ARG(int, 0));
    EXPECT_EQ(preferences.storageMB(), 64);
    // Any QML warning from loading or binding fails the test here.
    EXPECT_EQ(warnings.text(), "");
}
