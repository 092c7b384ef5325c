/*
 * Checks QmlChrome's helpers directly, without QML: which keycap symbols get an arrow path and
 * what path they get at a given size, how a hint's modifier is split from its key, and when the
 * status label's moment values stay still.
 */
#include "Kivo/Launcher/QmlChrome.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(QmlChrome, OnlyTheReturnAndTabCapsDrawAnArrow) {
    const QmlChrome chrome;
    EXPECT_EQ(chrome.keycapArrowPath(QStringLiteral("esc"), 14), QString());
    EXPECT_EQ(chrome.keycapArrowPath(QStringLiteral("⌘"), 14), QString());
    EXPECT_EQ(chrome.keycapArrowPath(QStringLiteral("↵"), 16), QStringLiteral("M 13 3 L 13 9 L 3 9 M 7 5 L 3 9 L 7 13"));
    EXPECT_EQ(chrome.keycapArrowPath(QStringLiteral("⇥"), 8), QStringLiteral("M 1 4 L 5.5 4 M 3.5 2 L 5.5 4 L 3.5 6 M 7 1.5 L 7 6.5"));
}

TEST(QmlChrome, HintCapsSplitModifiersFromTheKey) {
    const QmlChrome chrome;
    // The ⌘ modifier is shown as Ctrl.
    EXPECT_EQ(chrome.hintCaps(QStringLiteral("⌘↵")), (QStringList{"Ctrl", "↵"}));
    EXPECT_EQ(chrome.hintCaps(QStringLiteral("esc")), (QStringList{"esc"}));
}

TEST(QmlChrome, TheStatusLabelStaysStillUnlessItAnimatesWithFullMotion) {
    const QmlChrome chrome;
    // Three of the four combinations; only animating with full motion may move.
    for (auto [animating, reduceMotion] : {std::pair{false, false}, std::pair{true, true}, std::pair{false, true}}) {
        const QVariantMap still = chrome.statusMoment(Qt::red, animating, reduceMotion, 100);
        EXPECT_EQ(still.value("pulse").toDouble(), 1);
        EXPECT_EQ(still.value("scale").toDouble(), 1);
        EXPECT_EQ(still.value("glow").value<QColor>().alpha(), 0);
        EXPECT_FALSE(still.contains("sheenX"));
    }
    const QVariantMap moving = chrome.statusMoment(Qt::red, true, false, 100);
    EXPECT_TRUE(moving.contains("sheenX"));
    // With 100 as the last argument, the sheen is 40 wide.
    EXPECT_DOUBLE_EQ(moving.value("sheenWidth").toDouble(), 40);
    EXPECT_GT(moving.value("glow").value<QColor>().alpha(), 0);
}
