#pragma once
// What the app's image providers share: icons live on the main thread, QML asks from loader
// threads, and a missing icon is a transparent image rather than a broken one.
#include <QIcon>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

namespace kivo::IconImages {

// Runs `render` on the application's thread; a caller on another thread waits for it.
QImage renderedOnMainThread(const std::function<QImage()>& render);

// The requested size, with `fallback` for a side the request leaves open.
QSize sizeOr(const QSize& requested, int fallback);

// The icon at `size`, or a transparent image of that size when there is none.
QImage imageOf(const std::optional<QIcon>& icon, const QSize& size);

} // namespace kivo::IconImages
