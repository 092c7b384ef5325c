#include "Platform/Linux/DesktopSession.h"

#include <gtest/gtest.h>

#include <map>

using namespace kivo;
using Kind = DesktopSession::Kind;
using HotKeys = DesktopSession::HotKeys;

namespace {

DesktopSession sessionOf(const std::map<std::string, std::string, std::less<>>& variables) {
    return DesktopSession::detect([&](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    });
}

} // namespace

TEST(DesktopSessionTest, WhatKivoDoesInEachSession) {
    struct Row {
        const char* name;
        std::map<std::string, std::string, std::less<>> variables;
        Kind kind;
        std::optional<std::string> qtPlatform;
        HotKeys withPortal;
        HotKeys withoutPortal;
        bool pastes;
        bool notice;
    };
    const Row rows[] = {
        {"x11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, Kind::x11, std::nullopt, HotKeys::keyGrab,
         HotKeys::keyGrab, true, false},
        {"bare X server", {{"DISPLAY", ":1"}}, Kind::x11, std::nullopt, HotKeys::keyGrab, HotKeys::keyGrab, true, false},
        {"GNOME on Wayland",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         Kind::wayland, "xcb", HotKeys::portal, HotKeys::desktopShortcut, false, true},
        {"compositor without a session type", {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}}, Kind::wayland,
         "xcb", HotKeys::portal, HotKeys::desktopShortcut, false, true},
        {"session type alone", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, Kind::wayland, "xcb",
         HotKeys::portal, HotKeys::desktopShortcut, false, true},
        {"an empty WAYLAND_DISPLAY is no compositor", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, Kind::x11,
         std::nullopt, HotKeys::keyGrab, HotKeys::keyGrab, true, false},
        {"Wayland without XWayland", {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         Kind::wayland, std::nullopt, HotKeys::portal, HotKeys::desktopShortcut, false, true},
        {"Qt's Wayland backend asked for is overridden",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland-egl"}}, Kind::wayland,
         "xcb", HotKeys::portal, HotKeys::desktopShortcut, false, true},
        {"another platform asked for stands",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}, Kind::wayland,
         std::nullopt, HotKeys::portal, HotKeys::desktopShortcut, false, true},
        // Whatever X server Qt is pointed at by its own options takes the grabs and keystrokes.
        {"no display at all", {}, Kind::none, std::nullopt, HotKeys::keyGrab, HotKeys::keyGrab, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DesktopSession session = sessionOf(row.variables);
        EXPECT_EQ(session.kind(), row.kind);
        EXPECT_EQ(session.qtPlatform(), row.qtPlatform);
        EXPECT_EQ(session.hotKeys(true), row.withPortal);
        EXPECT_EQ(session.hotKeys(false), row.withoutPortal);
        EXPECT_EQ(session.postsPasteKeystroke(), row.pastes);
        EXPECT_EQ(session.notice().has_value(), row.notice);
    }
}

TEST(DesktopSessionTest, TheNoticeSaysWhereKivoRuns) {
    const auto onXWayland = sessionOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}).notice();
    ASSERT_TRUE(onXWayland);
    EXPECT_NE(onXWayland->find("XWayland"), std::string::npos) << *onXWayland;
    EXPECT_NE(onXWayland->find("Ctrl+V"), std::string::npos) << *onXWayland;
    // The user's own xcb is what Kivo would have chosen anyway.
    EXPECT_EQ(sessionOf({{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}}).notice(), onXWayland);

    const auto asked = sessionOf({{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}).notice();
    ASSERT_TRUE(asked);
    EXPECT_NE(asked->find("'offscreen'"), std::string::npos) << *asked;

    const auto withoutX = sessionOf({{"WAYLAND_DISPLAY", "wayland-0"}}).notice();
    ASSERT_TRUE(withoutX);
    EXPECT_NE(withoutX->find("DISPLAY is unset"), std::string::npos) << *withoutX;
}
