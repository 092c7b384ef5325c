#include "Kivo/Launcher/DragSource.h"
#include "Kivo/Panel/LauncherPosition.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "tests/Kivo/Panel/RecordingPanelWindow.h"
#include "tests/Kivo/QmlWarnings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kivo;
using kivo::testing::RecordingPanelWindow;

namespace {

const Url report = Url::fileURL("/home/ada/Documents/Quarterly report.pdf");

} // namespace

TEST(FileDragSource, APressBecomesADragAfterFivePointsAndIsThenNoClick) {
    const struct {
        const char* name;
        QPointF moveBy;
        bool hasURL;
        bool drags;
        bool clicksOnReleaseInside;
    } cases[] = {
        {"StillIsAClick", {0, 0}, true, false, true},
        {"FourPointsIsStillAClick", {4, 0}, true, false, true},
        {"JustUnderFivePoints", {4.99, 0}, true, false, true},
        {"FourAndAHalfDiagonally", {3, 3.3}, true, false, true},
        {"FivePointsDrags", {5, 0}, true, true, false},
        {"FiveDiagonallyDrags", {3, -4}, true, true, false},
        {"FarUpwardsDrags", {0, -40}, true, true, false},
        {"WithoutAFileNeverDrags", {40, 0}, false, false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        FileDragSource source;
        int clicks = 0;
        source.onClick = [&] { ++clicks; };
        if (row.hasURL) source.url = report;
        source.mouseDown(QPointF(100, 200));
        EXPECT_EQ(source.mouseDragged(QPointF(100, 200) + row.moveBy), row.drags);
        EXPECT_EQ(source.mouseUp(true), row.clicksOnReleaseInside);
        EXPECT_EQ(clicks, row.clicksOnReleaseInside ? 1 : 0);
        EXPECT_FALSE(source.mouseDownPoint);
    }
}

TEST(FileDragSource, OnlyOneDragPerPressAndNoClickOutsideTheRow) {
    FileDragSource source;
    source.url = report;
    source.mouseDown(QPointF(0, 0));
    EXPECT_TRUE(source.mouseDragged(QPointF(10, 0)));
    EXPECT_FALSE(source.mouseDragged(QPointF(20, 0))) << "the drag has started already";

    int clicks = 0;
    source.onClick = [&] { ++clicks; };
    source.mouseDown(QPointF(0, 0));
    EXPECT_FALSE(source.mouseUp(false));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(source.mouseUp(true)) << "a release without a press is no click";
    EXPECT_EQ(clicks, 0);
}

TEST(FileDragSource, TheDragImageFitsTheNameBetweenOneAndThreeHundredPoints) {
    const QString longName = QString(196, QLatin1Char('a')) + QStringLiteral(".txt");
    EXPECT_EQ(FileDragSource::previewWidth(QStringLiteral("a.b")), 100);
    EXPECT_EQ(FileDragSource::previewWidth(longName), 300);
    const QString shown = FileDragSource::previewName(longName);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".txt"))) << "shortened in the middle";
    EXPECT_EQ(FileDragSource::previewName(QStringLiteral("abc")), QStringLiteral("abc"));

    const QImage image = FileDragSource::preview(Url::fileURL("/tmp/" + longName.toStdString()), QIcon());
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(300, 40));
    EXPECT_EQ(FileDragSource::preview(Url::fileURL("/tmp/abc"), QIcon()).deviceIndependentSize(), QSizeF(100, 40));
}

namespace {

class DragSourceTest : public ::testing::Test {
protected:
    struct Drag {
        std::unique_ptr<QMimeData> payload;
        QImage image;
        QPoint hotSpot;
        std::function<void(bool)> done;
    };

    DragSourceTest() {
        panel.onFileDrop = [this] { calls.push_back("fileDrop"); };
        panel.onResignKey = [this] { calls.push_back("resignKey"); };
        panel.present();
        keyCountBefore = panelWindow.keyCount;
        // A row 50 points high, 8 points into the list, which starts below the 72-point header.
        list.setPosition(QPointF(60, 132));
        row.setParentItem(&list);
        row.setPosition(QPointF(0, 8));
        row.setSize(QSizeF(760, 50));
    }
    DragSource::Services services() {
        return {panel,
                panelWindow,
                icons,
                [this] { ++windowMoves; },
                [this](bool restoreFocus) {
                    previewCloses.push_back(restoreFocus);
                    return true;
                },
                [this](std::unique_ptr<QMimeData> payload, QImage image, QPoint hotSpot, std::function<void(bool)> done) {
                    drags.push_back({std::move(payload), std::move(image), hotSpot, std::move(done)});
                }};
    }
    int launcherMadeKey() const { return panelWindow.keyCount - keyCountBefore; }
    void pressAndDragOut() {
        drag.pressFile(&row, QString::fromStdString(report.string()), QPointF(300, 20));
        ASSERT_TRUE(drag.dragFile(&row, QPointF(306, 20)));
        ASSERT_EQ(drags.size(), 1u);
    }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    MemoryAccessibilitySettings accessibility;
    MemoryScreens screens;
    MemoryUserDefaults defaults;
    RecordingPanelWindow panelWindow;
    LauncherPanel panel{{panelWindow, scheduler, clock, accessibility, screens, defaults}};
    MemoryIconProvider icons;
    QQuickItem list;
    QQuickItem row;
    std::vector<Drag> drags;
    std::vector<std::string> calls;
    std::vector<bool> previewCloses;
    int windowMoves = 0;
    int keyCountBefore = 0;
    DragSource drag{services()};
};

} // namespace

TEST_F(DragSourceTest, AShortPressOnAFileRowIsAClick) {
    drag.pressFile(&row, QString::fromStdString(report.string()), QPointF(300, 20));
    EXPECT_EQ(panel.fileMouseSource, &row);
    EXPECT_FALSE(drag.dragFile(&row, QPointF(304, 20)));
    EXPECT_TRUE(drag.releaseFile(&row, QPointF(304, 20)));
    EXPECT_EQ(panel.fileMouseSource, nullptr);
    EXPECT_TRUE(drags.empty());
}

TEST_F(DragSourceTest, APressNearTheEdgeLetGoJustOutsideIsNeitherClickNorDrag) {
    drag.pressFile(&row, QString::fromStdString(report.string()), QPointF(300, 48));
    EXPECT_FALSE(drag.dragFile(&row, QPointF(300, 51)));
    EXPECT_FALSE(drag.releaseFile(&row, QPointF(300, 51)));
    EXPECT_TRUE(drags.empty());
}

TEST_F(DragSourceTest, DraggingCarriesTheFileClosesThePreviewAndHoldsTheWindowStill) {
    EXPECT_TRUE(drag.movableByBackground());
    pressAndDragOut();

    const Drag& started = drags[0];
    EXPECT_EQ(started.payload->urls(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ada/Documents/Quarterly report.pdf"))});
    EXPECT_EQ(started.payload->text(), QStringLiteral("/home/ada/Documents/Quarterly report.pdf"));
    EXPECT_EQ(started.hotSpot, QPoint(16, 20));
    EXPECT_EQ(started.image.deviceIndependentSize().height(), 40);
    EXPECT_EQ(icons.fileLookups("/home/ada/Documents/Quarterly report.pdf"), 1u);

    EXPECT_EQ(previewCloses, std::vector<bool>{false}) << "closed without refocusing the launcher";
    EXPECT_EQ(panel.activeFileDragSource, &row);
    EXPECT_TRUE(drag.dragging());
    EXPECT_FALSE(drag.movableByBackground());
    EXPECT_FALSE(drag.dragWindowByBackground());
    EXPECT_EQ(windowMoves, 0);
    EXPECT_FALSE(drag.releaseFile(&row, QPointF(306, 20))) << "the release of a drag is no click";
}

TEST_F(DragSourceTest, AnAcceptedDropReportsTheDropAndHidesTheLauncher) {
    pressAndDragOut();
    drags[0].done(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"fileDrop", "resignKey"}));
    EXPECT_EQ(panel.activeFileDragSource, nullptr);
    EXPECT_EQ(panel.fileMouseSource, nullptr);
    EXPECT_FALSE(drag.dragging());
    EXPECT_TRUE(drag.movableByBackground());
    EXPECT_EQ(launcherMadeKey(), 0);
}

TEST_F(DragSourceTest, ARefusedDropGivesTheLauncherTheFocusBack) {
    pressAndDragOut();
    drags[0].done(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(launcherMadeKey(), 1);
    EXPECT_EQ(panel.activeFileDragSource, nullptr);
}

TEST_F(DragSourceTest, ADropAfterTheLauncherWasDismissedOnlyTidiesUp) {
    pressAndDragOut();
    panel.dismiss();
    drags[0].done(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(launcherMadeKey(), 0);
    EXPECT_EQ(panel.activeFileDragSource, nullptr);
}

TEST_F(DragSourceTest, RowsWithoutAFileAndRowsNotPressedNeverDrag) {
    drag.pressFile(&row, QStringLiteral("https://example.com/report.pdf"), QPointF(300, 20));
    EXPECT_FALSE(drag.dragFile(&row, QPointF(360, 20)));
    EXPECT_TRUE(drag.releaseFile(&row, QPointF(360, 20))) << "still clickable";

    QQuickItem other;
    other.setSize(QSizeF(760, 50));
    drag.pressFile(&row, QString::fromStdString(report.string()), QPointF(300, 20));
    EXPECT_FALSE(drag.dragFile(&other, QPointF(360, 20)));
    EXPECT_FALSE(drag.releaseFile(&other, QPointF(300, 20)));
    EXPECT_TRUE(drags.empty());
}

TEST_F(DragSourceTest, TheBackgroundMovesTheWindowOnlyWhereTheShellAllowsItAndTheHandleAlways) {
    EXPECT_TRUE(drag.dragWindowByBackground());
    EXPECT_EQ(windowMoves, 1);

    // Clipboard content brings its own handle.
    int changes = 0;
    QObject::connect(&drag, &DragSource::movableByBackgroundChanged, [&] { ++changes; });
    panel.allowsBackgroundDragging = false;
    drag.updateBackgroundDragging();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(drag.movableByBackground());
    EXPECT_FALSE(drag.dragWindowByBackground());
    EXPECT_EQ(windowMoves, 1);
    drag.dragWindowByHandle();
    EXPECT_EQ(windowMoves, 2);
}

TEST_F(DragSourceTest, MovingTheWindowStoresItsPositionThroughThePanel) {
    screens.setScreens({{"A", Rect{0, 0, 1440, 900}, Rect{0, 25, 1440, 850}}});
    DragSource::Services real = services();
    real.startWindowMove = [this] { panelWindow.beginUserDrag(); };
    DragSource handle(real);

    handle.dragWindowByHandle();
    EXPECT_TRUE(panel.trackingUserDrag());
    panelWindow.moveTo(QPointF(100, 200));
    EXPECT_TRUE(defaults.get(LauncherPosition::defaultsKey).has_value());
}

namespace {

// Loads one of the views into a window of its own, sized to fill it.
std::unique_ptr<QQuickItem> loadView(QQmlEngine& engine, QQuickWindow& window, const char* file,
                                     const QVariantMap& properties) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/") + QString::fromUtf8(file)));
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    EXPECT_NE(item, nullptr) << component.errorString().toStdString();
    if (!item) return item;
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(760, 50));
    return item;
}

} // namespace

TEST_F(DragSourceTest, TheViewsClickDragAndMoveTheWindowThroughTheSource) {
    kivo::testing::QmlWarnings warnings;
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(760, 50);
    const QVariant dragSource = QVariant::fromValue(static_cast<QObject*>(&drag));
    std::unique_ptr<QQuickItem> source = loadView(
        engine, window, "FileDragSource.qml",
        {{QStringLiteral("drags"), dragSource}, {QStringLiteral("fileUrl"), QString::fromStdString(report.string())}});
    ASSERT_NE(source, nullptr);
    window.show();
    QSignalSpy activations(source.get(), SIGNAL(activated()));

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(300, 20));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(303, 20));
    EXPECT_EQ(activations.count(), 1);
    EXPECT_TRUE(drags.empty());

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(300, 20));
    QTest::mouseMove(&window, QPoint(310, 20));
    EXPECT_EQ(drags.size(), 1u);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(310, 20));
    EXPECT_EQ(activations.count(), 1);

    source.reset();
    std::unique_ptr<QQuickItem> handle =
        loadView(engine, window, "LauncherWindowDragHandle.qml", {{QStringLiteral("drags"), dragSource}});
    ASSERT_NE(handle, nullptr);
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(windowMoves, 1);
    EXPECT_EQ(warnings.text(), "");
}
