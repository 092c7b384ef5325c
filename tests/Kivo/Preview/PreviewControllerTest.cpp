/*
 * Tests PreviewController by wiring it to a real LauncherPanel, a recording preview window,
 * in-memory screens and defaults, and a manual executor, main queue, clock and scheduler, so each
 * step happens only when a test asks for it. A test writes real files into a temporary folder,
 * calls showPreview, updatePreview, togglePreview, closePreview or previewKey, and then checks
 * what the window was told to order front, display or order out, and which panel callbacks ran.
 * File reads wait on the executor and their results wait on the main queue, so finishLoading must
 * run before any loaded content shows up. The last test checks the static placement rule
 * frameBeside on its own.
 */
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Preview/PreviewController.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "tests/Kivo/Panel/RecordingPanelWindow.h"
#include "tests/Kivo/Preview/PreviewFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace kivo;
using kivo::testing::RecordingPanelWindow;

namespace {

// Records every call from the controller so that tests can assert on counts and arguments; tests
// also flip `visible` directly to mimic the desktop hiding the window.
class RecordingPreviewWindow final : public PreviewWindow {
public:
    bool visible = false;
    bool key = false;
    // One entry per orderFront, so its size counts how many times the preview was opened.
    std::vector<QRectF> frontFrames;
    int orderOuts = 0;
    // Every item displayed, in order: a file first appears without content and appears again once
    // its read finishes.
    std::vector<PreviewItem> shown;
    PreviewWindowDelegate* delegate = nullptr;

    bool isVisible() const override { return visible; }
    bool isKey() const override { return key; }
    void orderFront(const QRectF& frame) override {
        visible = true;
        frontFrames.push_back(frame);
    }
    void orderOut() override {
        ++orderOuts;
        visible = false;
        // As a real window reports it, while the program is still ordering it out.
        if (delegate) delegate->previewDidChangeVisibility();
    }
    void display(const PreviewItem& item) override { shown.push_back(item); }
    void setDelegate(PreviewWindowDelegate* newDelegate) override { delegate = newDelegate; }
    QWindow* handle() override { return nullptr; }
};

const Screen laptop{"A", Rect{0, 0, 1440, 900}, Rect{0, 25, 1440, 850}};

// The members are declared so that each part is built before whatever takes it: panel after
// panelWindow and the platform pieces, and controller last.
class PreviewControllerTest : public ::testing::Test {
protected:
    // Routes the panel's preview callbacks into counters. It then records keyCount after
    // present(), so that launcherMadeKey counts only the key-making that the controller itself
    // causes.
    PreviewControllerTest() {
        panel.onPreviewClosed = [this] { ++closedCalls; };
        panel.keys().onPreviewMove = [this](int rows) { moves.push_back(rows); };
        panel.keys().onPreviewRun = [this](bool alternate) { runs.push_back(alternate); };
        panel.keys().onFileReturn = [this] {
            ++fileReturns;
            return true;
        };
        panel.setFrameOrigin(QPointF(280, 300));
        panel.present();
        keyCountBefore = panelWindow.keyCount;
    }

    // The default bytes "text" are what the first test expects as the text body. A failed open is
    // recorded but does not stop the test, and the URL is returned anyway.
    Url file(const char* name, const QByteArray& bytes = "text") {
        const QString path = QDir(folder.path()).filePath(QString::fromUtf8(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return Url::fileURL(path.toStdString());
    }
    // Reads the files on the "pool" and hands the results back to the "main thread".
    void finishLoading() {
        // The executor must run before the queue is drained: the reads post their results onto the
        // main queue, and draining first would find nothing there.
        executor.runAll();
        mainQueue.drain();
    }
    // Always sends a KeyPress; the result is whether the controller consumed the key.
    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        return controller.previewKey(QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    }
    // A non-zero value means the preview closed and gave the keyboard back to the launcher.
    int launcherMadeKey() const { return panelWindow.keyCount - keyCountBefore; }

    QTemporaryDir folder;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    MemoryAccessibilitySettings accessibility;
    MemoryScreens screens{{laptop}};
    MemoryUserDefaults defaults;
    RecordingPanelWindow panelWindow;
    LauncherPanel panel{{panelWindow, scheduler, clock, accessibility, screens, defaults}};
    RecordingPreviewWindow window;
    ManualExecutor executor;
    ManualMainQueue mainQueue;
    MemoryIconProvider icons;
    // The controller receives the panel, both windows, the screens, the executor, the main queue
    // and the icons at construction, so all of them must already exist.
    PreviewController controller{{panel, panelWindow, window, screens, executor, mainQueue, icons}};
    int closedCalls = 0;
    std::vector<int> moves;
    std::vector<bool> runs;
    int fileReturns = 0;
    int keyCountBefore = 0;
};

} // namespace

// showPreview with three files shows the first one right away with only its name and count; its
// content arrives after one executor run and one queue drain.
TEST_F(PreviewControllerTest, OpensOnTheFirstOfSeveralFilesBesideTheLauncherWithoutTakingTheFocus) {
    const Url a = file("a.txt"), b = file("b.txt"), c = file("c.txt");
    controller.showPreview({a, b, c});

    EXPECT_TRUE(controller.isOpen());
    EXPECT_EQ(panel.previewURLs, (std::vector<Url>{a, b, c}));
    EXPECT_EQ(controller.numberOfPreviewItems(), 3u);
    EXPECT_EQ(controller.previewItemAt(2), c);
    // Index 3 is one past the end of a list of three, and -1 is below the start; both give no item
    // rather than failing.
    EXPECT_EQ(controller.previewItemAt(3), std::nullopt);
    EXPECT_EQ(controller.previewItemAt(-1), std::nullopt);
    ASSERT_EQ(window.frontFrames.size(), 1u);
    EXPECT_EQ(window.delegate, &controller);
    EXPECT_EQ(launcherMadeKey(), 0) << "the launcher keeps the keyboard focus without being raised again";

    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].name, QStringLiteral("a.txt"));
    EXPECT_EQ(window.shown[0].count, 3);
    EXPECT_FALSE(window.shown[0].content) << "nothing is read on the main thread";
    // The read is queued, not run, and its priority shows it was started on behalf of the user.
    EXPECT_EQ(executor.nextPriority(), TaskPriority::userInitiated);

    finishLoading();
    ASSERT_EQ(window.shown.size(), 2u);
    ASSERT_TRUE(window.shown[1].content);
    EXPECT_EQ(window.shown[1].content->body, (PreviewContent::Body(PreviewContent::Text{QStringLiteral("text"), false})));
}

// The bytes 0, 1 and 2 are neither text nor a known format, so the result is a File body with an
// icon from a single lookup.
TEST_F(PreviewControllerTest, OtherFilesShowTheDesktopIconAndTheirName) {
    controller.showPreview({file("tool.bin", QByteArray("\0\1\2", 3))});
    finishLoading();
    ASSERT_EQ(window.shown.size(), 2u);
    EXPECT_EQ(window.shown[1].name, QStringLiteral("tool.bin"));
    EXPECT_TRUE(std::holds_alternative<PreviewContent::File>(window.shown[1].content->body));
    EXPECT_EQ(icons.fileLookups(), 1u);
}

// The file URL is set from the very first display, before loading, because the window's player
// needs the file itself; Media{false} is the form a sound takes.
TEST_F(PreviewControllerTest, ASoundIsHandedToTheWindowWithItsFileAndIcon) {
    const Url tone = file("tone.wav", kivo::testing::wavTone(100));
    controller.showPreview({tone});
    EXPECT_EQ(window.shown.back().file, QUrl::fromLocalFile(QString::fromStdString(tone.path())));
    finishLoading();
    EXPECT_EQ(window.shown.back().content->body, (PreviewContent::Body(PreviewContent::Media{false})));
    EXPECT_EQ(window.shown.back().file, QUrl::fromLocalFile(QString::fromStdString(tone.path())));
    EXPECT_EQ(icons.fileLookups(), 1u);
}

// Each page change queues a new render, and the window keeps the old page until that render is
// drained. Stepping down from page 0 goes to 1 and then 2, where PageDown returns false; PageUp
// then goes back to 1.
TEST_F(PreviewControllerTest, PageUpAndPageDownPageThroughAPdfKeepingTheShownPageUntilTheNextArrives) {
    const auto page = [this] {
        const auto* document = std::get_if<PreviewContent::Document>(&window.shown.back().content->body);
        return document ? document->pageIndex : -1;
    };
    controller.showPreview({file("report.pdf", kivo::testing::pdfWithPages({Qt::white, Qt::gray, Qt::black}))});
    // While the page count is still unknown, paging is refused and the key is not consumed.
    EXPECT_FALSE(key(Qt::Key_PageDown)) << "no pages are known while the document loads";
    finishLoading();
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(key(Qt::Key_PageUp));

    const std::size_t shownBefore = window.shown.size();
    EXPECT_TRUE(key(Qt::Key_PageDown));
    EXPECT_EQ(window.shown.size(), shownBefore) << "the first page stays until the second is rendered";
    finishLoading();
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(key(Qt::Key_PageDown));
    finishLoading();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(controller.currentPage(), 2);
    EXPECT_FALSE(key(Qt::Key_PageDown)) << "past the last page";
    // Only a plain PageUp pages; with Control held, the key is left unconsumed.
    EXPECT_FALSE(key(Qt::Key_PageUp, Qt::ControlModifier));
    EXPECT_TRUE(key(Qt::Key_PageUp));
    finishLoading();
    EXPECT_EQ(page(), 1);

    // A new item starts at its first page; paging means nothing for text.
    controller.updatePreview(file("notes.txt"));
    finishLoading();
    EXPECT_EQ(controller.currentPage(), 0);
    EXPECT_FALSE(key(Qt::Key_PageDown));
}

// runNext reads only the first file, so its result is already waiting on the main queue when the
// selection moves. That stale result must be dropped when the queue drains.
TEST_F(PreviewControllerTest, FollowingTheSelectionDropsTheResultOfTheFileNoLongerShown) {
    const Url first = file("first.txt", "first"), second = file("second.txt", "second");
    controller.showPreview({first});
    executor.runNext();  // the first file has been read; its result waits for the main thread
    controller.updatePreview(second);
    EXPECT_EQ(panel.previewURLs, std::vector<Url>{second});
    finishLoading();

    ASSERT_FALSE(window.shown.empty());
    // Any item carrying content must belong to the second file; a first.txt item with content here
    // would mean the stale result was shown.
    for (const PreviewItem& item : window.shown) {
        if (item.content) {
            EXPECT_EQ(item.name, QStringLiteral("second.txt"));
        }
    }
    EXPECT_EQ(window.shown.back().content->body,
              (PreviewContent::Body(PreviewContent::Text{QStringLiteral("second"), false})));
    // A second orderFront would mean the window was reopened instead of reloaded.
    EXPECT_EQ(window.frontFrames.size(), 1u) << "an open preview is reloaded, not opened again";
}

// EXPECT_GE rather than EXPECT_EQ leaves room for the visibility report that the recording
// window's orderOut sends back during the close.
TEST_F(PreviewControllerTest, AnEmptyListClosesAnOpenPreviewAndRefocusesTheLauncher) {
    controller.showPreview({file("a.txt")});
    controller.showPreview({});
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(window.visible);
    EXPECT_GE(closedCalls, 1);
    EXPECT_EQ(launcherMadeKey(), 1);
}

// A nil selection closes nothing when nothing is open. A preview the desktop has already hidden
// ignores a new selection, and a visible one closes.
TEST_F(PreviewControllerTest, UpdatingANilSelectionClosesOnlyAVisiblePreview) {
    controller.updatePreview(std::nullopt);
    EXPECT_EQ(closedCalls, 0);

    controller.showPreview({file("a.txt")});
    window.visible = false;  // hidden behind the program's back
    controller.updatePreview(file("b.txt"));
    EXPECT_EQ(panel.previewURLs.size(), 1u);
    EXPECT_EQ(panel.previewURLs[0].lastPathComponent(), "a.txt") << "a hidden preview does not follow";

    window.visible = true;
    controller.updatePreview(std::nullopt);
    EXPECT_FALSE(controller.isOpen());
    EXPECT_GE(closedCalls, 1);
    EXPECT_EQ(launcherMadeKey(), 1);
}

// The false result tells the caller that nothing was open; no window call, callback or refocus
// follows.
TEST_F(PreviewControllerTest, ClosingWhenNothingIsOpenReturnsFalseAndCallsNothing) {
    EXPECT_FALSE(controller.closePreview(true));
    EXPECT_EQ(closedCalls, 0);
    EXPECT_EQ(window.orderOuts, 0);
    EXPECT_EQ(launcherMadeKey(), 0);
}

// closePreview(false) leaves the focus where it is. closePreview(true) after panel.dismiss() still
// closes but does not raise the dismissed launcher.
TEST_F(PreviewControllerTest, ClosingWithoutRestoringFocusLeavesTheLauncherAlone) {
    controller.showPreview({file("a.txt")});
    EXPECT_TRUE(controller.closePreview(false));
    EXPECT_EQ(launcherMadeKey(), 0);

    // A dismissed launcher is never brought back by the preview.
    controller.showPreview({file("a.txt")});
    panel.dismiss();
    EXPECT_TRUE(controller.closePreview(true));
    EXPECT_EQ(launcherMadeKey(), 0);
}

// The window's own close goes through previewWillClose and is reported exactly once, unlike the
// programmatic close above.
TEST_F(PreviewControllerTest, TheUserClosingThePreviewReportsItAndRefocusesTheLauncher) {
    controller.showPreview({file("a.txt")});
    controller.previewWillClose();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(launcherMadeKey(), 1);
}

// The visibility report alone ends the preview once the window says it is no longer visible.
TEST_F(PreviewControllerTest, APreviewHiddenByTheDesktopEnds) {
    controller.showPreview({file("a.txt")});
    window.visible = false;
    controller.previewDidChangeVisibility();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(closedCalls, 1);
}

// The focus check is posted to the main queue rather than run inside previewDidResignKey, so it
// sees the state after the focus change has finished.
TEST_F(PreviewControllerTest, LosingTheFocusChecksTheLauncherOnceTheChangeHasSettled) {
    int checks = 0;
    controller.checkFocusAfterTransition = [&] { ++checks; };
    controller.showPreview({file("a.txt")});
    controller.previewDidResignKey();
    EXPECT_EQ(checks, 0);
    mainQueue.drain();
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(controller.isOpen()) << "still visible, so the preview goes on";
}

// Down and Up (also with the keypad flag) move by +1 and -1. Control-Return runs with the
// alternate flag and Alt-Enter runs without it. Plain Return gives back onFileReturn's own answer.
// Shifted Return, typed letters and key releases are not consumed, and Escape closes the preview
// once.
TEST_F(PreviewControllerTest, KeysInThePreviewActAsTheLauncherWould) {
    controller.showPreview({file("a.txt")});

    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_TRUE(key(Qt::Key_Up, Qt::KeypadModifier));
    EXPECT_EQ(moves, (std::vector<int>{1, -1}));

    EXPECT_TRUE(key(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_TRUE(key(Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier));
    EXPECT_EQ(runs, (std::vector<bool>{true, false})) << "Option-Return runs without the alternate flag";

    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(fileReturns, 1);
    panel.keys().onFileReturn = [] { return false; };
    EXPECT_FALSE(key(Qt::Key_Return)) << "the file Return's own answer";

    EXPECT_FALSE(key(Qt::Key_Return, Qt::ShiftModifier));
    EXPECT_FALSE(key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    EXPECT_FALSE(controller.previewKey(QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier)));
    EXPECT_EQ(moves.size(), 2u);

    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(launcherMadeKey(), 1);
    EXPECT_FALSE(key(Qt::Key_Escape)) << "nothing left to close";
}

// Every key passes through the copy shortcut first and then the clipboard handler. Control-C stops
// at copy, while Down passes copy (false) and is taken by the clipboard (true), so it never moves
// the selection.
TEST_F(PreviewControllerTest, CopyAndClipboardKeysComeFirst) {
    std::vector<std::string> calls;
    controller.handleFileCopyShortcut = [&](const QKeyEvent& event) {
        calls.push_back("copy");
        return event.key() == Qt::Key_C;
    };
    controller.handleClipboardKey = [&](const QKeyEvent& event) {
        calls.push_back("clipboard");
        return event.key() == Qt::Key_Down;
    };
    controller.showPreview({file("a.txt")});

    EXPECT_TRUE(key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("c")));
    EXPECT_EQ(calls, (std::vector<std::string>{"copy"}));
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_EQ(calls, (std::vector<std::string>{"copy", "copy", "clipboard"}));
    EXPECT_TRUE(moves.empty()) << "the clipboard history consumed the Down";
}

// Left from index 0 wraps to 2. Right twice goes from 2 to 0 and then to 1. With a single file
// there is nowhere to go, so Right is not consumed.
TEST_F(PreviewControllerTest, LeftAndRightPageThroughSeveralFiles) {
    controller.showPreview({file("a.txt"), file("b.txt"), file("c.txt")});
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(controller.currentItemIndex(), 2u);
    EXPECT_EQ(window.shown.back().name, QStringLiteral("c.txt"));
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_EQ(controller.currentItemIndex(), 1u);
    EXPECT_EQ(window.shown.back().index, 1);

    controller.showPreview({file("single.txt")});
    EXPECT_FALSE(key(Qt::Key_Right));
}

// The first toggle on a file opens the preview and returns true; the second closes it, returns
// false and refocuses the launcher.
TEST_F(PreviewControllerTest, ReturnOnAFileTogglesThePreview) {
    const Url report = file("report.txt");
    EXPECT_TRUE(controller.togglePreview(report));
    EXPECT_TRUE(controller.isOpen());
    EXPECT_FALSE(controller.togglePreview(report));
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(launcherMadeKey(), 1);
}

// After a close, showPreview must order the window front again rather than only reload it, which
// gives two recorded frames.
TEST_F(PreviewControllerTest, ReopeningAClosedPreviewOpensTheWindowAgain) {
    controller.showPreview({file("a.txt")});
    controller.closePreview(true);
    controller.showPreview({file("b.txt")});
    EXPECT_EQ(window.frontFrames.size(), 2u);
    EXPECT_TRUE(window.visible);
}

// In the first row the frame sits 12 right of the surface's right edge: 1100 + 12 = 1112. Its top
// is 360 + 440 = 800, level with the surface's top. With the right side clipped at 1100, it goes
// left: 340 − 12 − 560 = −232. With neither side fitting in 0...1440, it is centred: (1440 − 560)
// / 2 = 440. When the visible area spans 500...900, the frame rises to 460 so that its top meets
// 900.
TEST(PreviewControllerPlacement, BesideTheVisibleSurfaceAndInsideTheDisplay) {
    // The panel's visible surface is inset by 60 on every side: here x 340...1100, top 800.
    const QRectF panel(280, 400, 880, 460);
    const struct {
        const char* name;
        std::optional<QRectF> visible;
        QRectF expected;
    } cases[] = {
        {"RoomOnTheRight", QRectF(0, 0, 2000, 900), QRectF(1112, 360, 560, 440)},
        {"NoDisplayKnown", std::nullopt, QRectF(1112, 360, 560, 440)},
        {"NoRoomOnTheRight", QRectF(-800, 0, 1900, 900), QRectF(-232, 360, 560, 440)},
        {"NoRoomOnEitherSide", QRectF(0, 0, 1440, 900), QRectF(440, 360, 560, 440)},
        {"BelowTheVisibleFrame", QRectF(0, 500, 2000, 400), QRectF(1112, 460, 560, 440)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PreviewController::frameBeside(panel, row.visible), row.expected);
    }
}
