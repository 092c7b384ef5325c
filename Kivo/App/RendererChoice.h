#pragma once
// Which scene graph renderer the app asks Qt Quick for, decided before the application object
// exists. Where OpenGL would only be emulated on the CPU (no GPU the user can reach), Qt Quick's
// software renderer draws the same pictures without loading the GL driver and its compiler on
// the first start's path, and without their memory. A renderer the user asked for always wins.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class RendererChoice {
public:
    enum class Renderer {
        qtDefault,  // Qt's own choice (OpenGL on X11), or the user's
        software,   // Qt Quick's software renderer
    };
    // A variable's value; none when it is unset.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    // Asks for the hardware only when the environment leaves the choice to Kivo.
    static Renderer choose(const Environment& environment, const std::function<bool()>& hardwareReachable);
};

} // namespace kivo
