/*
 * Checks the geometry PanelSurface builds from the corner radius given to its constructor: the
 * clipping shape, the rim path with its gradient, and a region cut in whole pixels.
 */
#include "Kivo/Panel/PanelSurface.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(PanelSurface, ClipsToARoundedRectangleOfTheGivenRadius) {
    const PanelSurface surface(26);
    const QPainterPath shape = surface.shape(QRectF(0, 0, 760, 400));
    EXPECT_EQ(shape.boundingRect(), QRectF(0, 0, 760, 400));
    EXPECT_FALSE(shape.contains(QPointF(2, 2)));  // cut off at the rounded corner
    EXPECT_TRUE(shape.contains(QPointF(26, 2)));
    EXPECT_TRUE(shape.contains(QPointF(380, 200)));
}

TEST(PanelSurface, ARadiusOfZeroGivesSquareCornersForTheShapeAndTheRim) {
    const PanelSurface surface(0);
    EXPECT_TRUE(surface.shape(QRectF(0, 0, 100, 50)).contains(QPointF(0.1, 0.1)));
    // A move plus four lines, the plain path of a rectangle.
    EXPECT_EQ(surface.borderPath(QRectF(0, 0, 100, 50)).elementCount(), 5);  // a closed rectangle
}

TEST(PanelSurface, TheRimLiesInsideTheEdgeAndFadesFromTopToBottom) {
    const PanelSurface surface(26);
    const QRectF bounds(0, 0, 760, 400);
    // Inset half a pixel on each side, so a one-pixel stroke centred on it stays within the
    // bounds.
    EXPECT_EQ(surface.borderPath(bounds).boundingRect(), QRectF(0.5, 0.5, 759, 399));

    const QLinearGradient gradient = surface.borderGradient(bounds);
    EXPECT_EQ(gradient.start(), QPointF(0, 0));
    EXPECT_EQ(gradient.finalStop(), QPointF(0, 400));
    ASSERT_EQ(gradient.stops().size(), 2);
    // Alpha falls from 0.35 at the top to 0.06 at the bottom, and the stop ends in white.
    EXPECT_NEAR(gradient.stops().front().second.alphaF(), 0.35, 1e-3);
    EXPECT_NEAR(gradient.stops().back().second.alphaF(), 0.06, 1e-3);
    EXPECT_EQ(gradient.stops().back().second.rgb(), QColor(Qt::white).rgb());
}

TEST(PanelSurface, AnOversizedRadiusStopsAtHalfTheShorterSide) {
    const PanelSurface surface(26);
    // The 26 radius on a 20-high rectangle is cut to 10, so the ends become half-circles.
    const QPainterPath pill = surface.shape(QRectF(0, 0, 200, 20));
    EXPECT_TRUE(pill.contains(QPointF(10, 10)));    // centre of the left half-circle
    EXPECT_FALSE(pill.contains(QPointF(1, 1)));
    EXPECT_EQ(pill.boundingRect(), QRectF(0, 0, 200, 20));
}

TEST(PanelSurface, TheOutlineCutsTheCornersInWholePixels) {
    // The surface sits 60 in from the origin, leaving a margin that the region must not cover.
    const QRegion outline = PanelSurface(26).outline(QRectF(60, 60, 760, 180));
    EXPECT_EQ(outline.boundingRect(), QRect(60, 60, 760, 180));
    EXPECT_TRUE(outline.contains(QPoint(440, 150)));
    EXPECT_TRUE(outline.contains(QPoint(100, 62)));   // along the top edge past the corner
    EXPECT_FALSE(outline.contains(QPoint(61, 61)));   // the rounded corners are cut away
    // The bottom-right corner pixel, cut away like the top-left one.
    EXPECT_FALSE(outline.contains(QPoint(818, 238)));
    EXPECT_FALSE(outline.contains(QPoint(30, 150)));  // the margin around the surface
}
