#include "Kivo/Design/Design.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Panel/PanelSurface.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivo;

// The software renderer draws no shader effect: whatever the surface is drawn with must be plain
// items, or the panel shows nothing but its content on the bare desktop.
TEST(SoftwarePanel, TheSurfaceItsRimAndItsShadowAreDrawnAndItsCornersStayClear) {
    MemoryAccessibilitySettings accessibility;
    accessibility.setReduceMotion(true);
    PanelContent content;
    content.accessibility = &accessibility;
    content.compositing = [] { return true; };
    QuickPanelWindow window(std::move(content));
    ASSERT_TRUE(window.hasPresentationLayer()) << "the QML content loads";
    window.setFrame(QRectF(0, 0, 880, 300), false);
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(window.composited());
    QQuickView& view = window.view();
    ASSERT_EQ(view.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The window's backing store here has no alpha: what the panel leaves clear shows this white,
    // and its shadow darkens it.
    view.setColor(Qt::white);

    const QImage image = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    const double scale = image.width() / double(view.width());
    const double margin = window.margin();
    const QRectF surface(margin, margin, view.width() - 2 * margin, view.height() - 2 * margin);
    const auto pixel = [&](QPointF at) { return image.pixelColor((at * scale).toPoint()); };

    const QColor middle = pixel(surface.center());
    EXPECT_GE(middle.alpha(), Design::panelSurface().alpha() - 2) << "the surface itself";
    EXPECT_NEAR(middle.red(), Design::panelSurface().red(), 3);
    EXPECT_GT(pixel({surface.center().x(), surface.top()}).lightness(), middle.lightness() + 8)
        << "the rim, light along the top";

    struct Spot {
        const char* what;
        QPointF at;
        bool painted;
    };
    const Spot spots[] = {
        {"the shadow just below the surface", {surface.center().x(), surface.bottom() + 3}, true},
        {"the shadow beside the surface", {surface.left() - 3, surface.center().y()}, true},
        {"the top left corner, outside its rounding", surface.topLeft() + QPointF(1, 1), false},
        {"the top right corner, outside its rounding", surface.topRight() + QPointF(-1.5, 1), false},
        {"above the surface, where the shadow does not reach", {surface.center().x(), 2}, false},
    };
    for (const Spot& spot : spots) {
        const int lightness = pixel(spot.at).lightness();
        // Clear leaves room for the shadow's faint outermost edge.
        if (spot.painted)
            EXPECT_LT(lightness, 225) << spot.what;
        else
            EXPECT_GT(lightness, 235) << spot.what;
    }
}

// Under a compositor nothing blurs what lies behind the panel, so the surface hides it wholly:
// every pixel inside the rounded edge is the same over a white desktop as over a black one.
TEST(SoftwarePanel, TheSurfaceHidesWhatLiesBehindIt) {
    MemoryAccessibilitySettings accessibility;
    accessibility.setReduceMotion(true);
    PanelContent content;
    content.accessibility = &accessibility;
    content.compositing = [] { return true; };
    QuickPanelWindow window(std::move(content));
    ASSERT_TRUE(window.hasPresentationLayer()) << "the QML content loads";
    window.setFrame(QRectF(0, 0, 880, 300), false);
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(window.composited());
    QQuickView& view = window.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const auto grabOver = [&view](QColor desktop) {
        view.setColor(desktop);
        return view.grabWindow().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage overWhite = grabOver(Qt::white);
    const QImage overBlack = grabOver(Qt::black);
    ASSERT_EQ(overWhite.size(), overBlack.size());
    const double scale = overWhite.width() / double(view.width());
    // Inside the rounded corners, where only the surface and what is drawn on it can be.
    const double inset = window.margin() + PanelSurface::panelCornerRadius;
    int differing = 0, compared = 0;
    for (double y = inset; y < view.height() - inset; y += 3) {
        for (double x = inset; x < view.width() - inset; x += 3) {
            const QPoint at = (QPointF(x, y) * scale).toPoint();
            ++compared;
            if (overWhite.pixel(at) != overBlack.pixel(at)) ++differing;
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(differing, 0) << "of " << compared << " pixels, these show the desktop through";
}
