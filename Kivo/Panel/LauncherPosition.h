#pragma once
// Where the launcher opens on each display: the place the user last dragged it to there, kept
// as fractions of the display's visible frame so it survives resolution and panel changes,
// else centred with its top at 78 % of the usable height. All geometry is in y-up desktop
// coordinates (see Screens.h).
#include "Platform/Screens.h"
#include "Platform/UserDefaults.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace kivo {

class LauncherPosition {
public:
    LauncherPosition() = delete;

    static constexpr const char* defaultsKey = "launcher.positionsByDisplay";
    // The transparent margin around the visible content on every side of the panel window.
    static constexpr double windowMargin = 60;
    // The least room the visible content keeps from every edge of the visible frame.
    static constexpr double edgeInset = 8;
    static constexpr double defaultTopFraction = 0.78;
    static constexpr double minimumDefaultTop = 454;

    // The window origin for opening on `screen` with a window of `windowSize`.
    static QPointF origin(const Screen& screen, QSizeF windowSize, const UserDefaults& defaults);
    // The frame moved so that its content stays on the visible frame; the size never changes.
    static QRectF constrained(const QRectF& frame, const QRectF& visibleFrame);
    // Stores the window's place for the display that holds most of it.
    static void save(const QRectF& windowFrame, const Screens& screens, UserDefaults& defaults);
};

} // namespace kivo
