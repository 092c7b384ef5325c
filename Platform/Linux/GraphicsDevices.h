#pragma once
// Whether this user can reach a GPU through the kernel: a DRM render node it may open for reading
// and writing, or NVIDIA's control device (its driver has no render nodes of its own). Without
// either, OpenGL can only be emulated on the CPU.
#include <filesystem>

namespace kivo {

class GraphicsDevices {
public:
    // The device folder is given so a test can lay out its own.
    explicit GraphicsDevices(std::filesystem::path devices = "/dev");

    bool hardwareReachable() const;

private:
    std::filesystem::path devices_;
};

} // namespace kivo
