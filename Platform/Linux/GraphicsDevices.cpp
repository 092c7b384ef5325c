#include "Platform/Linux/GraphicsDevices.h"

#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace kivo {
namespace {

// Judged with the effective ids, as open(2) would: a node of the `render` group counts only for
// its members.
bool openableReadWrite(const std::filesystem::path& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

} // namespace

GraphicsDevices::GraphicsDevices(std::filesystem::path devices) : devices_(std::move(devices)) {}

bool GraphicsDevices::hardwareReachable() const {
    if (openableReadWrite(devices_ / "nvidiactl")) return true;
    std::error_code error;
    // A missing folder (containers, most VMs) is an empty one.
    for (std::filesystem::directory_iterator node(devices_ / "dri", error), end; !error && node != end;
         node.increment(error)) {
        const std::string name = node->path().filename().string();
        if (std::string_view(name).starts_with("renderD") && openableReadWrite(node->path())) return true;
    }
    return false;
}

} // namespace kivo
