#include "Kivo/App/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kivo {
namespace {

bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

// Mesa's reading of a yes: 1, true, y or yes, in any case.
bool isTrue(const std::optional<std::string>& value) {
    if (!value) return false;
    std::string lower = *value;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "1" || lower == "true" || lower == "y" || lower == "yes";
}

} // namespace

RendererChoice::Renderer RendererChoice::choose(const Environment& environment,
                                                const std::function<bool()>& hardwareReachable) {
    // Qt Quick's own backend switches (QMLSCENE_DEVICE is the older name of the first).
    constexpr std::array userChoices{"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"};
    for (const char* name : userChoices)
        if (isSet(environment(name))) return Renderer::qtDefault;
    // Mesa would draw with llvmpipe anyway.
    if (isTrue(environment("LIBGL_ALWAYS_SOFTWARE"))) return Renderer::software;
    return hardwareReachable() ? Renderer::qtDefault : Renderer::software;
}

} // namespace kivo
