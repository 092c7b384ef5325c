#pragma once
// Where a screenshot goes: onto the clipboard, or into a file where the system keeps screenshots.
#include <cstddef>
#include <functional>

namespace kivo {

enum class ScreenshotDestination { clipboard, file };

} // namespace kivo

template <>
struct std::hash<kivo::ScreenshotDestination> {
    std::size_t operator()(kivo::ScreenshotDestination d) const { return static_cast<std::size_t>(d); }
};
