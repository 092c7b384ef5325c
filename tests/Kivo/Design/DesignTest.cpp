/*
 * Checks the design tokens and the glyph painter by drawing into images and reading pixels back.
 * drawnGlyph paints a glyph template through KivoGlyph::paint onto a transparent 30×30 canvas, and
 * each test reads corner or centre pixels to see which brush came through and where the shape
 * landed. The spring test compares the stored constants with their closed forms, and the token
 * test reads each value by name through the Qt property system, as a view would.
 */
#include "Kivo/Design/DesignTokens.h"
#include "Kivo/Design/KivoGlyph.h"

#include <QPainter>
#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace kivo;

namespace {

// A glyph template twice as tall as it is wide, whose colours must not show.
QImage tallGlyph() {
    // Filled opaque red so that any red in a drawing would mean the template's colours came
    // through, not just its shape.
    QImage image(10, 20, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

QImage drawnGlyph(const QImage& glyph, const QRectF& frame, const QBrush& style) {
    QImage canvas(30, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    KivoGlyph::paint(painter, frame, glyph, style);
    // Ends painting so the canvas holds every drawn pixel before it is returned.
    painter.end();
    return canvas;
}

void expectNearColor(const QColor& actual, const QColor& expected, int tolerance) {
    EXPECT_NEAR(actual.red(), expected.red(), tolerance);
    EXPECT_NEAR(actual.green(), expected.green(), tolerance);
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
    EXPECT_NEAR(actual.alpha(), expected.alpha(), tolerance);
}

} // namespace

TEST(Design, TheMacGradientRunsFromTheLightCyanTopLeftToTheStrongBlueBottomRight) {
    const QImage glyph = [] {
        QImage image(30, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    }();
    // A white template as large as the frame lets the gradient show at every pixel; the corners
    // are matched within 6 per channel to allow for interpolation.
    const QImage drawn = drawnGlyph(glyph, QRectF(0, 0, 30, 30), Design::macGradient().brush());
    expectNearColor(drawn.pixelColor(0, 0), QColor(91, 220, 250), 6);
    expectNearColor(drawn.pixelColor(29, 29), QColor(39, 91, 239), 6);
    // Along the diagonal the colour varies; across it, it does not.
    EXPECT_EQ(drawn.pixelColor(29, 0), drawn.pixelColor(0, 29));
}

TEST(Design, SpringsConvertToTheUnitMassConstantsOfTheSameMotion) {
    const Spring& selection = Design::selection();
    // Stiffness is (2π / response)² and damping is 2 · dampingFraction · 2π / response; with
    // response 0.16 and fraction 0.85 that is about 1542 and about 66.8.
    EXPECT_NEAR(selection.stiffness(), std::pow(2 * std::numbers::pi / 0.16, 2), 1e-9);
    EXPECT_NEAR(selection.damping(), 2 * 0.85 * 2 * std::numbers::pi / 0.16, 1e-9);
    // The scope switch is slower and bouncier than the selection.
    EXPECT_LT(Design::scope().stiffness(), selection.stiffness());
    EXPECT_LT(Design::scope().dampingFraction, selection.dampingFraction);
}

TEST(DesignTokens, ExposesTheTokensAsConstantPropertiesForTheViews) {
    DesignTokens tokens;
    EXPECT_EQ(tokens.property("footerText").value<QColor>(), QColor(182, 197, 206));
    EXPECT_EQ(tokens.property("footerStatus").value<QColor>(), QColor(168, 186, 195));
    EXPECT_EQ(tokens.property("macHighlight").value<QColor>(), QColor(91, 220, 250));
    EXPECT_EQ(tokens.property("macColor").value<QColor>(), QColor(39, 91, 239));
    EXPECT_EQ(tokens.property("footerFont").value<QFont>().pixelSize(), 12);
    EXPECT_EQ(tokens.property("scope").value<Spring>(), (Spring{0.28, 0.73, 0}));
    EXPECT_EQ(tokens.property("macGradientEnd").toPointF(), QPointF(1, 1));
}

TEST(KivoGlyph, FitsItsOwnAspectRatioCentredInTheFrame) {
    // A 10×20 template in a 30×30 frame scales by 1.5 to 15×30 and is centred at x = (30 − 15) / 2
    // = 7.5; a square template shrinks to the 13×13 frame at its offset.
    EXPECT_EQ(KivoGlyph::fittedRect(QSizeF(10, 20), QRectF(0, 0, 30, 30)), QRectF(7.5, 0, 15, 30));
    EXPECT_EQ(KivoGlyph::fittedRect(QSizeF(64, 64), QRectF(5, 5, 13, 13)), QRectF(5, 5, 13, 13));
    EXPECT_EQ(KivoGlyph::fittedRect(QSizeF(40, 20), QRectF(0, 0, 30, 30)), QRectF(0, 7.5, 30, 15));
}

TEST(KivoGlyph, TakesAPlainColourThroughItsShapeOnly) {
    const QImage drawn = drawnGlyph(tallGlyph(), QRectF(0, 0, 30, 30), QBrush(QColor(10, 200, 30)));
    EXPECT_EQ(drawn.pixelColor(15, 15), QColor(10, 200, 30));
    EXPECT_EQ(drawn.pixelColor(2, 15).alpha(), 0);   // left of the centred glyph
    EXPECT_EQ(drawn.pixelColor(27, 15).alpha(), 0);  // right of it
}

TEST(KivoGlyph, ShowsAGradientAcrossTheDrawnGlyph) {
    QImage glyph(20, 20, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of the statement, which finishes the fill
    // before the template is used.
    QPainter(&glyph).fillRect(QRect(0, 0, 20, 10), Qt::black);  // only the top half is shape
    const QImage drawn = drawnGlyph(glyph, QRectF(0, 0, 30, 30), Design::macGradient().brush());
    // The top-left pixel lies in the shape and takes the gradient's first colour, while the
    // bottom-right lies in the transparent half and stays clear although the gradient spans the
    // whole frame.
    expectNearColor(drawn.pixelColor(0, 0), Design::macHighlight(), 6);
    EXPECT_EQ(drawn.pixelColor(29, 29).alpha(), 0);
}
