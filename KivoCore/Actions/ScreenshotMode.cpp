#include "KivoCore/Actions/ScreenshotMode.h"

namespace kivo {

std::string_view rawValue(ScreenshotMode mode) {
    switch (mode) {
    case ScreenshotMode::selection: return "selection";
    case ScreenshotMode::window: return "window";
    case ScreenshotMode::screen: return "screen";
    }
    return {};
}

template <>
std::optional<ScreenshotMode> fromRaw<ScreenshotMode>(std::string_view raw) {
    for (auto mode : {ScreenshotMode::selection, ScreenshotMode::window, ScreenshotMode::screen}) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

} // namespace kivo
