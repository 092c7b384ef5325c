/*
 * Checks that AXElement, MenuItemRef and SettingsRowRef compare and hash by the element they
 * denote, built here from fake nodes keyed by path. Two separate nodes with one path make equal
 * handles, while a node of another backend type with the same path does not, and empty handles
 * equal only each other. A settings row handle goes by its row element alone, and a menu item
 * press goes to its node, failing on an empty handle.
 */
#include "KivoCore/Accessibility/MenuItemRef.h"
#include "KivoCore/Accessibility/SettingsRowRef.h"
#include "tests/KivoCore/FakeAXNode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using kivo::testing::element;
using kivo::testing::OtherAXNode;

TEST(AXElement, SeparateNodesForOneElementAreEqualAndHashAlike) {
    AXElement a = element("app/menubar/File/Save");
    AXElement b = element("app/menubar/File/Save");
    ASSERT_NE(a.node(), b.node());
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<AXElement>{}(a), std::hash<AXElement>{}(b));
    EXPECT_EQ(a, AXElement(a));
}

TEST(AXElement, DistinctElementsBackendsAndEmptyHandlesDiffer) {
    AXElement save = element("app/menubar/File/Save");
    EXPECT_NE(save, element("app/menubar/File/Open"));
    // Same path but another node type, so the handles differ.
    EXPECT_NE(save, AXElement(std::make_shared<OtherAXNode>("app/menubar/File/Save")));
    EXPECT_NE(save, AXElement());
    EXPECT_NE(AXElement(), save);
    EXPECT_EQ(AXElement(), AXElement());
    EXPECT_FALSE(AXElement());
    EXPECT_TRUE(save);
}

TEST(MenuItemRef, EqualityAndHashFollowTheElement) {
    MenuItemRef a{element("Save")}, b{element("Save")}, c{element("Open")};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MenuItemRef>{}(a), std::hash<MenuItemRef>{}(b));
    EXPECT_NE(a, c);
}

TEST(SettingsRowRef, EqualityAndHashGoByTheRowElementOnly) {
    SettingsRowRef row{element("row"), element("list"), true, element("scroll")};
    // The container, isInRow and scroll area all differ, yet the handles are equal.
    SettingsRowRef sameRowFoundElsewhere{element("row"), element("other list"), false, std::nullopt};
    EXPECT_EQ(row, sameRowFoundElsewhere);
    EXPECT_EQ(std::hash<SettingsRowRef>{}(row), std::hash<SettingsRowRef>{}(sameRowFoundElsewhere));

    SettingsRowRef otherRow{element("row 2"), element("list"), true, element("scroll")};
    EXPECT_NE(row, otherRow);
}

TEST(MenuItemRef, PressGoesToTheElementsNodeAndAnEmptyHandleRefuses) {
    auto node = std::make_shared<kivo::testing::FakeAXNode>("app/menubar/File/Save");
    MenuItemRef item{AXElement(node)};
    EXPECT_TRUE(item.press());
    node->setPressSucceeds(false);
    EXPECT_FALSE(item.press());
    // The node counts every press, the failed one too.
    EXPECT_EQ(node->presses(), 2);
    EXPECT_FALSE(MenuItemRef{AXElement()}.press());
}
