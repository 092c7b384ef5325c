#pragma once
// When the first Qt Quick window is made, Qt's X11 OpenGL support makes a throwaway context to
// decide whether the scene graph may render on a thread of its own. Under a software rasteriser
// that context is a slow detour on the first start's path, and its answer here is the one Qt
// assumes when told to skip the check: the same threaded render loop. GraphicsProbeSkip tells Qt
// to skip it for the launch, and only for the launch: programs Kivo starts afterwards must not
// inherit the setting, and a value the user set stays as it is. With Qt Quick's software
// renderer Qt needs no OpenGL at all: then the launch also goes without Qt's X11 OpenGL support,
// which would load the GL driver (and with a software rasteriser its compiler, tens of
// megabytes) only to ask what it offers.

namespace kivo {

class GraphicsProbeSkip {
public:
    static constexpr const char* variable = "QT_OPENGL_NO_SANITY_CHECK";
    static constexpr const char* integrationVariable = "QT_XCB_GL_INTEGRATION";

    // Sets the variables unless they are set; call before Kivo starts a second thread.
    explicit GraphicsProbeSkip(bool softwareRenderer = false);
    GraphicsProbeSkip(const GraphicsProbeSkip&) = delete;
    GraphicsProbeSkip& operator=(const GraphicsProbeSkip&) = delete;
    ~GraphicsProbeSkip();

    // Removes the variables that are ours; call once the first Qt Quick window exists.
    void end();

private:
    bool ours_ = false;
    bool integrationOurs_ = false;
};

} // namespace kivo
