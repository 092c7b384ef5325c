#pragma once
// When the first Qt Quick window is made, Qt's X11 OpenGL support makes a throwaway context to
// decide whether the scene graph may render on a thread of its own. Under a software rasteriser
// that context is a slow detour on the first start's path, and its answer here is the one Qt
// assumes when told to skip the check: the same threaded render loop. GraphicsProbeSkip tells Qt
// to skip it for the launch, and only for the launch: programs Kivo starts afterwards must not
// inherit the setting (the clipboard reader, started meanwhile, makes no OpenGL context), and a
// value the user set stays as it is.

namespace kivo {

class GraphicsProbeSkip {
public:
    static constexpr const char* variable = "QT_OPENGL_NO_SANITY_CHECK";

    // Sets the variable unless it is set; call before Kivo starts a second thread.
    GraphicsProbeSkip();
    GraphicsProbeSkip(const GraphicsProbeSkip&) = delete;
    GraphicsProbeSkip& operator=(const GraphicsProbeSkip&) = delete;
    ~GraphicsProbeSkip();

    // Removes the variable if it is ours; call once the first Qt Quick window exists.
    void end();

private:
    bool ours_ = false;
};

} // namespace kivo
