/*
 * Tests QuickCompanionWindow, the QML settings window, over a CompanionView built from the
 * fixture's services and callbacks. find() walks the visual tree by objectName, showWindow()
 * exposes the view, and settle() pumps events so loaders and positioners finish. QmlWarnings
 * gathers QML warnings, and most tests end by requiring none. The tests drive controls by invoking
 * their QML signals or properties, then check the models the controls write to.
 */
#include "Kivo/Settings/PrivacySettingsPage.h"
#include "Kivo/Settings/QuickCompanionWindow.h"
#include "tests/Kivo/QmlWarnings.h"
#include "tests/Kivo/Settings/CompanionFixture.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::testing::CompanionFixture;
using kivo::testing::QmlWarnings;

namespace {

class QuickCompanionWindowTest : public ::testing::Test, protected CompanionFixture {
protected:
    // Every test runs with reduce motion switched on in the fixture's accessibility settings.
    QuickCompanionWindowTest() { accessibility.setReduceMotion(true); }

    // Searches the visual tree, which also holds the items a repeater made.
    QQuickItem* find(const char* name, QQuickItem* from = nullptr) {
        // With no start item, the search begins at the view's root object.
        if (!from) from = window->quickView().rootObject();
        // Each child's own name is checked before its subtree, so the first match in pre-order
        // wins. nullptr means no item has that name.
        for (QQuickItem* child : from->childItems()) {
            if (child->objectName() == QLatin1String(name)) return child;
            if (QQuickItem* found = find(name, child)) return found;
        }
        return nullptr;
    }
    // Shown, so that positioners lay out their rows and columns. The offscreen platform cannot
    // raise a window and says so, hence no makeKeyAndOrderFront here.
    void showWindow() {
        window->quickView().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->quickView()));
        settle();
    }
    void settle() {
        // Three rounds are run because a round can post further events or deferred deletes, such
        // as items a loader replaces. The 30 ms wait then lets queued work run as well.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QTest::qWait(30);
    }

    QmlWarnings warnings;
    // view is declared before window, so it is built first and destroyed after the window that was
    // given it.
    CompanionView view{services(), callbacks(), nullptr};
    std::unique_ptr<QuickCompanionWindow> window =
        std::make_unique<QuickCompanionWindow>(view, [] { return QIcon(); });  // the drawn stand-in
};

} // namespace

// The window has close and minimize buttons but no maximize button. Its minimum and maximum sizes
// are both 760×520, which fixes the size.
TEST_F(QuickCompanionWindowTest, IsANormalDecoratedWindowOfOneFixedSize) {
    const QQuickView& quick = window->quickView();
    EXPECT_EQ(quick.title(), QStringLiteral("Kivo Settings"));
    EXPECT_FALSE(quick.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(quick.flags().testFlag(Qt::Tool));
    EXPECT_TRUE(quick.flags().testFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(quick.flags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(quick.minimumSize(), QSize(760, 520));
    EXPECT_EQ(quick.maximumSize(), QSize(760, 520));
}

// The divider sits at CompanionLayout::dividerY() and spans the full 760 width. The switcher's
// middle lies at 380, half of 760, within 0.5. pick(3) must slide the lit capsule right of where
// it sat for General. Behavior has no segment, so the capsule hides.
TEST_F(QuickCompanionWindowTest, LaysOutTheSwitcherAboveTheDividerAndLightsTheChosenSegment) {
    ASSERT_TRUE(window->hasContent()) << warnings.text();
    showWindow();
    QQuickItem* divider = find("divider");
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->mapToScene(QPointF()).y(), CompanionLayout::dividerY());
    EXPECT_EQ(divider->width(), 760);

    QQuickItem* switcher = find("switcher");
    QQuickItem* lit = find("litCapsule");
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(switcher->height(), 36);
    EXPECT_NEAR(switcher->mapToScene(QPointF(switcher->width() / 2, 0)).x(), 380, 0.5) << "centred";
    const double generalX = lit->x();
    view.pick(3);
    // The capsule slides over an animation, so a loaded machine needs more than one frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lit->x() > generalX; }, 5000)) << "the capsule moved to About";
    EXPECT_TRUE(lit->isVisible());

    view.select(CompanionSection::behavior);
    settle();
    EXPECT_FALSE(lit->isVisible()) << "no segment for Behavior";
    EXPECT_EQ(warnings.text(), "");
}

// Every section loads a page item except clipboard. Invoking the prefetch switch's toggled signal
// writes the preference and unchecks the switch. About shows the update button disabled at half
// opacity, plus the version text.
TEST_F(QuickCompanionWindowTest, EveryPageLoadsAndItsControlsReachTheModels) {
    ASSERT_TRUE(window->hasContent()) << warnings.text();
    showWindow();
    for (CompanionSection section : allCompanionSections) {
        SCOPED_TRACE(std::string(rawValue(section)));
        view.select(section);
        settle();
        QQuickItem* loader = find("pageLoader");
        ASSERT_NE(loader, nullptr);
        // Without the clipboard history its page area stays empty.
        EXPECT_EQ(loader->property("item").value<QQuickItem*>() != nullptr, section != CompanionSection::clipboard);
    }
    EXPECT_EQ(warnings.text(), "");

    view.select(CompanionSection::behavior);
    settle();
    QQuickItem* prefetch = find("prefetchSwitch");
    ASSERT_NE(prefetch, nullptr);
    EXPECT_TRUE(prefetch->property("checked").toBool());
    // Invoking the signal runs the same handler a user's flip would run.
    QMetaObject::invokeMethod(prefetch, "toggled", Q_ARG(bool, false));
    EXPECT_FALSE(preferences.prefetchMenus());
    EXPECT_FALSE(prefetch->property("checked").toBool());

    view.select(CompanionSection::about);
    settle();
    QQuickItem* check = find("checkForUpdates");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isEnabled()) << "no updater";
    EXPECT_EQ(check->opacity(), 0.5);
    QQuickItem* version = find("versionText");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->property("text").toString(), QStringLiteral("Version 1.4.2"));
}

TEST_F(QuickCompanionWindowTest, TheGeneralAndPrivacyPagesShowTheirState) {
    ASSERT_TRUE(window->hasContent()) << warnings.text();
    // The status is set to awaiting approval before General is selected, so the open-settings
    // button shows and the launch switch is off.
    loginItems.setStatus(LoginItemStatus::requiresApproval);
    accessibility.setReduceTransparency(true);
    view.select(CompanionSection::privacy);
    view.select(CompanionSection::general);
    showWindow();
    EXPECT_TRUE(find("scopePicker")->property("reduceTransparency").toBool()) << "lit like the section switcher";
    QQuickItem* openSettings = find("openLoginSettings");
    QQuickItem* launch = find("launchSwitch");
    ASSERT_NE(openSettings, nullptr);
    ASSERT_NE(launch, nullptr);
    EXPECT_TRUE(openSettings->isVisible());
    EXPECT_FALSE(launch->property("checked").toBool());
    QQuickItem* status = find("permissionStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Not allowed"));
    EXPECT_TRUE(find("grantButton")->isVisible());
    // Picking index 1 here reaches the same mac scope as setScopeIndex(1) in the page test.
    QMetaObject::invokeMethod(find("scopePicker"), "picked", Q_ARG(int, 1));
    EXPECT_EQ(preferences.openingScope(), KivoPreferences::OpeningScope::mac);

    // Two stored folders with setup not done make the chips show, hide the empty text and show the
    // saved note.
    preferences.setFileSearchPaths({"/srv/a", "/srv/b"});
    view.select(CompanionSection::privacy);
    settle();
    QQuickItem* chips = find("chips");
    ASSERT_NE(chips, nullptr);
    EXPECT_TRUE(chips->isVisible());
    EXPECT_GT(chips->height(), 14);
    EXPECT_FALSE(find("noFolders")->isVisible());
    EXPECT_TRUE(find("savedNote")->isVisible()) << "stored but not set up";
    QQuickItem* clear = find("clearButton");
    ASSERT_NE(clear, nullptr);
    // A single click only arms the clear, so its text becomes "Confirm Clear".
    QMetaObject::invokeMethod(clear, "clicked");
    EXPECT_EQ(clear->property("text").toString(), QStringLiteral("Confirm Clear"));
    EXPECT_EQ(warnings.text(), "");
}

// For each answer a new view and window are built. The three assistant-only controls are visible
// only when set up. There are always four rows: without the assistant, row 1 explains where to
// configure it and rows 2 and 3 do not mention it.
TEST_F(QuickCompanionWindowTest, ThePrivacyPageOffersOvixOnlyWhileItIsSetUp) {
    for (const bool hasAssistant : {false, true}) {
        SCOPED_TRACE(hasAssistant ? "set up" : "not set up");
        CompanionView::Services made = services();
        made.hasAssistant = [hasAssistant] { return hasAssistant; };
        made.assistantFolder = "/home/ana/.config/Kivo";
        made.home = "/home/ana";
        CompanionView privacy(made, callbacks(), nullptr);
        privacy.select(CompanionSection::privacy);
        // Assigning destroys the window from the previous pass before this one is shown.
        window = std::make_unique<QuickCompanionWindow>(privacy, [] { return QIcon(); });
        ASSERT_TRUE(window->hasContent()) << warnings.text();
        showWindow();
        for (const char* assistantOnly : {"ovixFilesSwitch", "menuDataRow", "hideMenuDataSwitch"}) {
            QQuickItem* item = find(assistantOnly);
            ASSERT_NE(item, nullptr) << assistantOnly;
            EXPECT_EQ(item->isVisible(), hasAssistant) << assistantOnly;
        }
        const auto* page = qobject_cast<PrivacySettingsPage*>(privacy.page());
        ASSERT_NE(page, nullptr);
        const std::vector<SettingsRow> rows = page->rows();
        ASSERT_EQ(rows.size(), 4u);
        if (hasAssistant) {
            EXPECT_EQ(rows[1].title, "Find files with Ovix");
        } else {
            EXPECT_EQ(rows[1].title, "Ovix is not set up");
            for (const char* where : {"~/.config/Kivo/Info.plist", "KivoBackendURL", "assistant-key", "assistant-token"})
                EXPECT_NE(rows[1].detail.find(where), std::string::npos) << where;
            for (const std::size_t i : {2u, 3u})
                EXPECT_EQ((rows[i].title + rows[i].detail).find("Ovix"), std::string::npos) << rows[i].detail;
        }
        window.reset();  // before the view it shows
    }
    EXPECT_EQ(warnings.text(), "");
}

// Scrolling to 40 turns the fade on. Its strips with nonzero height stack down to fadeHeight, and
// each is less opaque than the one above it, from above 0.8 at the top to below 0.2 at the bottom.
// Back at 0 the fade turns off.
TEST_F(QuickCompanionWindowTest, ThePageTopFadesIntoTheBackdropOnlyWhileScrolled) {
    ASSERT_TRUE(window->hasContent()) << warnings.text();
    view.select(CompanionSection::privacy);
    showWindow();
    QQuickItem* scroller = find("pageScroller");
    QQuickItem* fade = find("pageFade");
    QQuickItem* glow = find("glow");
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(fade->property("active").toBool()) << "at the top the page shows whole";

    scroller->setProperty("contentY", 40);
    settle();
    ASSERT_TRUE(fade->property("active").toBool());
    auto* strips = fade->property("item").value<QQuickItem*>();
    ASSERT_NE(strips, nullptr);
    std::vector<QQuickItem*> rows;
    for (QQuickItem* child : strips->childItems())
        if (child->height() > 0) rows.push_back(child);
    ASSERT_GE(rows.size(), 2u);
    const double fadeHeight = view.layout().fadeHeight;
    EXPECT_EQ(rows.back()->y() + rows.back()->height(), fadeHeight) << "the strips cover the fading edge";
    EXPECT_GT(rows.front()->opacity(), 0.8) << "the top edge is nearly all backdrop";
    EXPECT_LT(rows.back()->opacity(), 0.2) << "the bottom strip lets the page through";
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i]->opacity(), rows[i - 1]->opacity());
    for (QQuickItem* row : rows) {
        // Each strip's backdrop lies exactly over the window's, so the glow runs on unbroken.
        ASSERT_EQ(row->childItems().size(), 1u);
        EXPECT_EQ(row->childItems().front()->mapToScene(QPointF()), QPointF(0, 0));
        EXPECT_TRUE(row->clip());
    }

    scroller->setProperty("contentY", 0);
    settle();
    EXPECT_FALSE(fade->property("active").toBool());
    EXPECT_EQ(warnings.text(), "");
}

// Closing the quick view only calls onCloseRequested and the window stays visible. Escape reaches
// onKeyPress as escapeKey, and only orderOut() hides the window.
TEST_F(QuickCompanionWindowTest, TheCloseButtonAndKeysGoToTheOwner) {
    int closes = 0;
    std::vector<KeyEvent> keys;
    window->onCloseRequested = [&] { ++closes; };
    window->onKeyPress = [&](const KeyEvent& event) {
        keys.push_back(event);
        return true;
    };
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(window->isVisible());
    window->quickView().close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->isVisible()) << "the owner decides; the window itself stays";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window->quickView(), &escape);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(keys[0].is(KeyEvent::escapeKey));
    window->orderOut();
    EXPECT_FALSE(window->isVisible());
}

// A separate QWindow closing still reaches onEvent, exactly once, as windowWillClose. A key sent
// to that window never reaches onKeyPress, while a key sent to the window's own view does, once.
TEST_F(QuickCompanionWindowTest, AnotherWindowClosingReachesThePagesButItsKeysDoNot) {
    std::vector<CompanionWindowEvent> events;
    int keys = 0;
    window->onEvent = [&](CompanionWindowEvent event) { events.push_back(event); };
    // The comma expression counts the key and returns true, marking it handled.
    window->onKeyPress = [&](const KeyEvent&) { return ++keys, true; };
    QWindow dialog;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &key);
    dialog.show();
    dialog.close();
    EXPECT_EQ(std::count(events.begin(), events.end(), CompanionWindowEvent::windowWillClose), 1);
    EXPECT_EQ(keys, 0);

    QCoreApplication::sendEvent(&window->quickView(), &key);
    EXPECT_EQ(keys, 1) << "the window's own keys reach its owner once";
}
