/*
 * Tests the footer key hints. KeyHint splits a glyph string into caps: a leading run of modifier
 * glyphs becomes desktop modifier names, and the rest stays one cap. A disabled hint dims only its
 * label, and it is announced as the label followed by the keys. Keycap chooses an arrow drawing or
 * text, a font size, an offset and a base width by exact key string, then widens to the measured
 * text, more tightly in a compact footer. KeyArrow scales a 16-unit design grid to a rectangle's
 * size.
 */
#include "Kivo/Design/KeyArrow.h"
#include "Kivo/Keys/KeyHint.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(KeyHint, ModifierGlyphsBecomeNamedCapsAndTheRestIsTheKeysCap) {
    struct Case {
        const char* name;
        QString key;
        QStringList caps;
    };
    // Modifier glyphs count only at the start, so "A⌘" stays one cap; the word Delete becomes the
    // ⌫ glyph, while other words such as esc and space pass unchanged.
    const Case cases[] = {
        {"empty", "", {}},
        {"returnAlone", u"↵"_qs, {u"↵"_qs}},
        {"commandReturn", u"⌘↵"_qs, {"Ctrl", u"↵"_qs}},
        {"shiftCommandLetter", u"⇧⌘C"_qs, {"Ctrl", "Shift", "C"}},
        {"word", "esc", {"esc"}},
        {"optionSpace", u"⌥space"_qs, {"Alt", "space"}},
        {"commandDeleteGlyph", u"⌘⌫"_qs, {"Ctrl", u"⌫"_qs}},
        {"commandDeleteWord", u"⌘Delete"_qs, {"Ctrl", u"⌫"_qs}},
        {"onlyModifiers", u"⌘⇧"_qs, {"Ctrl", "Shift"}},
        {"allFourModifiers", u"⌃⌥⇧⌘K"_qs, {"Super", "Ctrl", "Alt", "Shift", "K"}},
        {"modifierAfterALetterStartsNoRun", u"A⌘"_qs, {u"A⌘"_qs}},
        {"singleCharacterRestWithModifiers", u"⌥⇥"_qs, {"Alt", u"⇥"_qs}},
        {"twoLettersWithoutModifiers", "ab", {"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The label does not affect the caps, and true builds an enabled hint.
        EXPECT_EQ(KeyHint(c.key, "Run", true).keycaps(), c.caps);
    }
}

TEST(KeyHint, ADisabledHintDimsOnlyItsLabel) {
    const KeyHint enabled(u"⌘↵"_qs, "Reveal", true);
    const KeyHint disabled(u"⌘↵"_qs, "Reveal", false);
    // Only the label's opacity changes, from 1 to 0.5; the caps and their colour stay the same
    // when the hint is disabled.
    EXPECT_EQ(enabled.labelOpacity(), 1);
    EXPECT_EQ(disabled.labelOpacity(), 0.5);
    EXPECT_EQ(disabled.caps(), enabled.caps());
    for (const Keycap& cap : disabled.caps()) EXPECT_EQ(cap.color, QColor(183, 199, 208));
}

TEST(KeyHint, IsAnnouncedAsTheLabelThenTheKeys) {
    // Keys are spelled out as names joined by "+", and an empty key still leaves the comma and
    // space after the label while giving no caps.
    EXPECT_EQ(KeyHint(u"⌘↵"_qs, "Reveal", true).accessibilityLabel(), "Reveal, Ctrl+Return");
    EXPECT_EQ(KeyHint(u"⇧space"_qs, "Select", true).accessibilityLabel(), "Select, Shift+Space");
    EXPECT_EQ(KeyHint("", "Close", true).accessibilityLabel(), "Close, ");
    EXPECT_TRUE(KeyHint("", "Close", true).caps().empty());
}

TEST(Keycap, ChoosesItsContentFontAndWidthByExactKey) {
    using Content = Keycap::Content;
    struct Case {
        const char* name;
        QString key;
        Content content;
        double fontSize, offset, width;
    };
    // Only the exact lowercase "esc" and "space" get the 9-point font raised by 1, and space alone
    // gets the 40-wide cap. The arrows have font size 0 because they are drawn, not typed. "Esc"
    // and "Space" fall back to the full 13 points.
    const Case cases[] = {
        {"return", u"↵"_qs, Content::returnArrow, 0, 0, 24},
        {"tab", u"⇥"_qs, Content::tabArrow, 0, 0, 24},
        {"esc", "esc", Content::text, 9, -1, 24},
        {"space", "space", Content::text, 9, -1, 40},
        // Any other word is set at the full size, by exact key; its cap grows to it in the view.
        {"modifierName", "Ctrl", Content::text, 13, 0, 24},
        {"capitalisedEsc", "Esc", Content::text, 13, 0, 24},
        {"capitalisedSpace", "Space", Content::text, 13, 0, 24},
        {"longWord", "Backspace", Content::text, 13, 0, 24},
        {"singleLetter", "P", Content::text, 13, 0, 24},
        {"functionKey", "F12", Content::text, 13, 0, 24},
        {"glyph", u"⌘"_qs, Content::text, 13, 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Keycap cap(c.key, Qt::white);
        EXPECT_EQ(cap.content(), c.content);
        EXPECT_EQ(cap.fontSize(), c.fontSize);
        EXPECT_EQ(cap.verticalOffset(), c.offset);
        EXPECT_EQ(cap.width(), c.width);
    }
}

TEST(Keycap, FitsItsWidthToItsTextAndHugsItInACompactFooter) {
    struct Case {
        const char* name;
        QString key;
        double textWidth;
        bool compact;
        double width;
    };
    // Outside a compact footer the width is the larger of the cap's base width and text plus 12:
    // Backspace at 40 gives 52, P at 8 keeps 24, and space at 20 keeps 40. In a compact footer
    // arrows take 20. Lowercase esc hugs by 6, so 16 gives 22, while Ctrl and F12 take text plus
    // 8, and P is floored at 18.
    const Case cases[] = {
        {"narrowKeepsTheLeastWidth", "P", 8, false, 24},
        {"wideGrowsWithPadding", "Backspace", 40, false, 52},
        {"spaceKeepsItsWiderCap", "space", 20, false, 40},
        {"arrowIgnoresText", u"↵"_qs, 30, false, 24},
        {"compactArrow", u"⇥"_qs, 30, true, 20},
        {"compactNarrowKeepsAFloor", "P", 4, true, 18},
        {"compactSmallWordHugsTighter", "esc", 16, true, 22},
        {"compactWord", "Ctrl", 22, true, 30},
        {"compactKeyHugs", "F12", 20, true, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keycap(c.key, Qt::white).fittedWidth(c.textWidth, c.compact), c.width);
    }
}

TEST(KeyArrow, ScalesTheDesignGridToTheRectangleWithoutMovingToItsOrigin) {
    const QPainterPath path = KeyArrow(true).path(QRectF(100, 100, 14, 14));
    // Two open polylines: 3 + 3 points, each starting with a move.
    ASSERT_EQ(path.elementCount(), 6);
    // A 14-unit rectangle shrinks the 16-unit grid by 0.875 on both axes; the origin at (100, 100)
    // is not added to the points.
    const double scale = 14.0 / 16;
    // The first three points are the bent shaft and the last three the arrowhead, so moves fall
    // only at indexes 0 and 3.
    const QPointF expected[] = {{13, 3}, {13, 9}, {3, 9}, {7, 5}, {3, 9}, {7, 13}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path.elementAt(i).x, expected[i].x() * scale, 1e-9);
        EXPECT_NEAR(path.elementAt(i).y, expected[i].y() * scale, 1e-9);
        EXPECT_EQ(path.elementAt(i).isMoveTo(), i == 0 || i == 3);
    }
}

TEST(KeyArrow, TheTabGlyphIsAShaftAnArrowheadAndABarScaledPerAxis) {
    // A 32×16 rectangle scales x by 2 and y by 1, so the design's x range 2 to 14 becomes 4 to 28.
    const QPainterPath path = KeyArrow(false).path(QRectF(0, 0, 32, 16));
    ASSERT_EQ(path.elementCount(), 7);
    EXPECT_TRUE(path.elementAt(5).isMoveTo());
    // The bar at x = 14 runs from y = 3 to 13; x doubles, y stays.
    EXPECT_EQ(QPointF(path.elementAt(5)), QPointF(28, 3));
    EXPECT_EQ(QPointF(path.elementAt(6)), QPointF(28, 13));
    EXPECT_EQ(path.boundingRect(), QRectF(4, 3, 24, 10));
}
