// When the app asks Qt Quick for its software renderer: only where the GPU is out of reach or
// Mesa is told to draw on the CPU, and never against a renderer the user chose.
#include "Kivo/App/RendererChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kivo {
namespace {

using Renderer = RendererChoice::Renderer;

TEST(RendererChoiceTest, SoftwareOnlyWithoutAGpuAndWithoutTheUsersChoice) {
    struct Row {
        const char* name;
        std::map<std::string, std::string, std::less<>> variables;
        bool hardware;
        Renderer renderer;
        bool probes;
    };
    const Row rows[] = {
        {"a GPU the user can reach", {}, true, Renderer::qtDefault, true},
        {"no GPU", {}, false, Renderer::software, true},
        {"Mesa told to draw on the CPU", {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, true, Renderer::software, false},
        {"Mesa's yes in words", {{"LIBGL_ALWAYS_SOFTWARE", "True"}}, true, Renderer::software, false},
        {"Mesa's short yes", {{"LIBGL_ALWAYS_SOFTWARE", "Y"}}, true, Renderer::software, false},
        {"Mesa told not to", {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, true, Renderer::qtDefault, true},
        {"Mesa's no without a GPU", {{"LIBGL_ALWAYS_SOFTWARE", "false"}}, false, Renderer::software, true},
        {"an empty Mesa switch", {{"LIBGL_ALWAYS_SOFTWARE", ""}}, true, Renderer::qtDefault, true},
        {"user asked for the software renderer", {{"QT_QUICK_BACKEND", "software"}}, false, Renderer::qtDefault,
         false},
        {"user asked for OpenGL without a GPU", {{"QSG_RHI_BACKEND", "opengl"}}, false, Renderer::qtDefault, false},
        {"user asked for OpenGL against Mesa's switch",
         {{"QSG_RHI_BACKEND", "opengl"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, false, Renderer::qtDefault, false},
        {"the backend switch's older name", {{"QMLSCENE_DEVICE", "rhi"}}, false, Renderer::qtDefault, false},
        {"an empty backend switch leaves the choice", {{"QT_QUICK_BACKEND", ""}}, false, Renderer::software, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool probed = false;
        const Renderer renderer = RendererChoice::choose(
            [&](std::string_view name) -> std::optional<std::string> {
                const auto found = row.variables.find(name);
                return found == row.variables.end() ? std::nullopt : std::optional(found->second);
            },
            [&] {
                probed = true;
                return row.hardware;
            });
        EXPECT_EQ(renderer, row.renderer);
        // The device scan is skipped where its answer cannot change the choice.
        EXPECT_EQ(probed, row.probes);
    }
}

} // namespace
} // namespace kivo
