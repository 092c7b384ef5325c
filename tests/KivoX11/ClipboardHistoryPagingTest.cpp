// The clipboard history's list on a real X server, over the real presenter, controller and a
// SQLite store of 250 copies: Page Down and Page Up typed into the search field move the focus a
// page at a time, the list keeps the focused row inside its visible area, and reaching the end of
// a page of 100 loads the next one without losing the place.
#include "Kivo/ClipboardView/ClipboardView.h"
#include "tests/Kivo/Clipboard/ClipboardModelHarness.h"
#include "tests/Kivo/ClipboardView/ClipboardViewWindow.h"
#include "tests/Kivo/QmlWarnings.h"
#include "tests/PlatformX11/X11Session.h"
#include "tests/Support/Patience.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>

#include <algorithm>

namespace kivo {
namespace {

using test::ModelHarness;
using test::Seed;

class ClipboardHistoryPagingTest : public testing::X11Session, protected test::ClipboardViewParts {
protected:
    void SetUp() override {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Half an hour apart, the newest just before the clock: several days, so several headings.
        std::vector<Seed> seeds;
        for (int n = 0; n < 250; ++n)
            seeds.push_back(Seed{.text = "copy " + std::to_string(n), .seconds = 99'000.0 - (249 - n) * 1800.0});
        preferences.setEnabled(true);
        view = test::makeClipboardView(harness, preferences, icons);
        harness.startOpen(seeds);
        ASSERT_EQ(harness.model->list().entries().size(), ClipboardModelList::pageSize);

        ASSERT_NO_FATAL_FAILURE(shown.load(*view, *harness.model, icons));
        QQuickItem* frame = shown.frame;
        window.installEventFilter(&keys);
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, test::patienceMilliseconds));
        auto* field = frame->findChild<QQuickItem*>(QStringLiteral("clipboardSearchField"));
        ASSERT_TRUE(field);
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasActiveFocus(); }, test::patienceMilliseconds));
        list = frame->findChild<QQuickItem*>(QStringLiteral("historyList"));
        ASSERT_TRUE(list);
        settleView();
    }

    // Lets the store's searches and the window's frames run until neither has anything left.
    void settleView() {
        for (int round = 0; round < 20; ++round) {
            int ran = 0;
            while (int step = harness.storeThread.runAll() + harness.executor.runAll() + harness.main.drain())
                ran += step;
            QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
            window.update();
            (void)frames.wait(test::patienceMilliseconds);
            // A frame can lay rows out that ask for the next page.
            if (ran == 0 && harness.storeThread.runAll() + harness.executor.runAll() + harness.main.drain() == 0) return;
        }
        ADD_FAILURE() << "the list never came to rest";
    }

    void type(std::uint32_t keysym) {
        const xcb_keycode_t code = keycodeOf(keysym);
        const int released = keys.releases;
        press(code);
        release(code);
        sync();
        // The window has handled the press once the release has reached it; at the ends the
        // focus does not move, so the key itself is what to wait for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return keys.releases > released; }, test::patienceMilliseconds))
            << "the key never reached the window";
        settleView();
    }

    int focusedIndex() const {
        const auto& entries = harness.model->list().entries();
        const auto& focus = harness.model->selecting().focusedID();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (focus && entries[i].id == *focus) return int(i);
        return -1;
    }

    // The shown delegate of the focused row, by its id; pooled delegates are hidden.
    QQuickItem* focusedRow() const {
        const QString id = view->list()->focusedIDText();
        auto* content = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* item : content->childItems()) {
            if (!item->isVisible()) continue;
            if (item->property("entryID").toString() == id) return item;
        }
        return nullptr;
    }

    // Why the focused row is not wholly inside the list's visible area; empty when it is.
    std::string outOfView() const {
        QQuickItem* row = focusedRow();
        if (!row) return "no delegate shows the focused row " + std::to_string(focusedIndex());
        const double top = list->property("contentY").toDouble();
        const double bottom = top + list->height();
        if (row->y() >= top && row->y() + row->height() <= bottom) return {};
        return "row " + std::to_string(focusedIndex()) + " at " + std::to_string(row->y()) + "+" +
               std::to_string(row->height()) + ", view shows " + std::to_string(top) + " to " + std::to_string(bottom);
    }

    // Counts the key releases the window gets.
    struct KeyReleases : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyRelease) ++releases;
            return false;
        }
        int releases = 0;
    } keys;
    test::ClipboardViewWindow shown;
    QQuickWindow& window = shown.window;
    QQuickItem* list = nullptr;
};

TEST_F(ClipboardHistoryPagingTest, PageKeysMoveTheFocusAPageAndKeepItInView) {
    testing::QmlWarnings warnings;
    ASSERT_EQ(focusedIndex(), 0);
    EXPECT_EQ(outOfView(), "");
    const int page = 8;

    // Down the whole history: the first pages of 100 run out on the way and the next ones load.
    // The focus stops at the last loaded row until the next page is in.
    for (int press = 0; press < 40 && focusedIndex() < 249; ++press) {
        const int before = focusedIndex();
        const int loaded = int(harness.model->list().entries().size());
        type(XK_Page_Down);
        ASSERT_EQ(focusedIndex(), std::min(before + page, loaded - 1)) << "after " << press + 1 << " presses";
        EXPECT_EQ(outOfView(), "") << "after " << press + 1 << " presses";
        // Showing the last loaded row asked for the next page.
        const int count = int(harness.model->list().entries().size());
        EXPECT_TRUE(count == 250 || focusedIndex() < count - 1) << count << " loaded, focus at " << focusedIndex();
    }
    EXPECT_EQ(focusedIndex(), 249);
    type(XK_Page_Down);
    EXPECT_EQ(focusedIndex(), 249) << "the last row is the end";
    EXPECT_EQ(outOfView(), "");
    EXPECT_EQ(harness.model->list().entries().size(), 250u);
    EXPECT_EQ(harness.model->list().limit(), 300u);
    EXPECT_EQ(harness.store->searches.back().limit, 300u);

    // Back up again, by pages and by rows.
    for (std::uint32_t key : {XK_Page_Up, XK_Page_Up, XK_Up, XK_Page_Up, XK_Down, XK_Down}) {
        const int before = focusedIndex();
        type(key);
        const int step = key == XK_Page_Up ? -page : key == XK_Up ? -1 : 1;
        EXPECT_EQ(focusedIndex(), before + step);
        EXPECT_EQ(outOfView(), "") << "at " << focusedIndex();
    }
    for (int press = 0; press < 40 && focusedIndex() > 0; ++press) type(XK_Page_Up);
    EXPECT_EQ(focusedIndex(), 0);
    EXPECT_EQ(outOfView(), "");
    EXPECT_TRUE(list->property("atYBeginning").toBool()) << "the first row shows the top of the list; contentY "
        << list->property("contentY").toDouble() << " originY " << list->property("originY").toDouble()
        << " row y " << (focusedRow() ? focusedRow()->y() : -1);
    EXPECT_EQ(warnings.text(), "");
}

} // namespace
} // namespace kivo
