#pragma once
// Where a program's top-level window sits on the X screen, for toolkits that give their elements'
// extents relative to the window only.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo {

struct X11WindowOrigin {
    X11WindowOrigin() = delete;

    struct Point {
        int x = 0;
        int y = 0;
    };

    // The screen position of the top-left corner of the content, `width` × `height`, of the
    // mapped window of process `pid` titled `title` (any of its windows when none is so titled).
    // Client-side decorations around the content are skipped: by _GTK_FRAME_EXTENTS where the
    // window states them, else taken as even on both sides. None without a display or a window.
    static std::optional<Point> find(std::int32_t pid, std::string_view title, int width, int height);
};

} // namespace kivo
