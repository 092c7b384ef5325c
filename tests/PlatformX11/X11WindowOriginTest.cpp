// Finds a program's top-level window on a real X display and the screen position of the content
// inside its client-side border.
#include "Platform/Linux/X11WindowOrigin.h"
#include "tests/PlatformX11/X11Session.h"

#include <cstring>
#include <string>
#include <unistd.h>

using namespace kivo;

namespace {

class X11WindowOriginTest : public kivo::testing::X11Session {
protected:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    // A top-level window owned by `pid`, titled `title`, at x, y and w × h; mapped unless told.
    xcb_window_t window(std::uint32_t pid, const std::string& title, std::int16_t x, std::int16_t y, std::uint16_t w,
                        std::uint16_t h, bool mapped = true) {
        const xcb_window_t id = xcb_generate_id(other);
        const std::uint32_t values[] = {1};  // override-redirect: placed where asked, window manager or not
        xcb_create_window(other, XCB_COPY_FROM_PARENT, id, root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            std::uint32_t(title.size()), title.data());
        if (mapped) xcb_map_window(other, id);
        sync();
        return id;
    }

    void frameExtents(xcb_window_t id, std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom) {
        const std::uint32_t extents[] = {left, right, top, bottom};
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, id, atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4, extents);
        sync();
    }

    // A pid no other window on a shared display claims.
    const std::uint32_t pid = std::uint32_t(getpid()) + 4000000u;
};

} // namespace

TEST_F(X11WindowOriginTest, FindsTheContentInsideTheWindowsBorder) {
    window(pid, "Settings", 300, 200, 410, 320);
    const auto found = X11WindowOrigin::find(std::int32_t(pid), "Settings", 400, 300);
    ASSERT_TRUE(found);
    // An even border: 5 px left and right, 10 px top and bottom.
    EXPECT_EQ(found->x, 305);
    EXPECT_EQ(found->y, 210);
}

TEST_F(X11WindowOriginTest, StatedFrameExtentsWinOverAnEvenBorder) {
    const xcb_window_t id = window(pid, "Settings", 300, 200, 410, 320);
    frameExtents(id, 7, 3, 4, 16);
    const auto found = X11WindowOrigin::find(std::int32_t(pid), "Settings", 400, 300);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->x, 307);
    EXPECT_EQ(found->y, 204);
}

TEST_F(X11WindowOriginTest, PrefersTheWindowTitledLikeTheAccessibleOne) {
    window(pid, "Other", 10, 20, 200, 100);
    window(pid, "Settings", 600, 400, 300, 200);
    window(pid, "Settings", 50, 60, 300, 200, /*mapped=*/false);
    const auto titled = X11WindowOrigin::find(std::int32_t(pid), "Settings", 300, 200);
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->x, 600);
    EXPECT_EQ(titled->y, 400);
    // No window so titled: any mapped one of the program.
    const auto any = X11WindowOrigin::find(std::int32_t(pid), "Missing", 200, 100);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->x, 10);
    EXPECT_FALSE(X11WindowOrigin::find(std::int32_t(pid + 1), "Settings", 300, 200));
}
