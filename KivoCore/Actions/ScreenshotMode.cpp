/*
 * Gives each screenshot mode its external name and reads a name back by handing it, with all three
 * modes, to fromRawAmong.
 */
#include "KivoCore/Actions/ScreenshotMode.h"

namespace kivo {

std::string_view rawValue(ScreenshotMode mode) {
    switch (mode) {
    case ScreenshotMode::selection: return "selection";
    case ScreenshotMode::window: return "window";
    case ScreenshotMode::screen: return "screen";
    }
    // Reached only for a value outside the three enumerators, giving an empty name.
    return {};
}

template <>
std::optional<ScreenshotMode> fromRaw<ScreenshotMode>(std::string_view raw) {
    return fromRawAmong<ScreenshotMode>({ScreenshotMode::selection, ScreenshotMode::window, ScreenshotMode::screen},
                                        raw);
}

} // namespace kivo
