// Desktop entries and MIME association lists, read from a file in memory as from the disk.
#include "Platform/Linux/DesktopEntries.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One anonymous in-memory file, rewritten for every input.
const std::string& memoryFile() {
    static const std::string path = [] {
        const int descriptor = ::memfd_create("fuzz-desktop-entry", MFD_CLOEXEC);
        if (descriptor < 0) __builtin_trap();
        return "/proc/self/fd/" + std::to_string(descriptor);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = memoryFile();
    const int descriptor = std::stoi(path.substr(path.rfind('/') + 1));
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) return 0;

    kivo::DesktopEntries::read(path);
    kivo::DesktopEntries entries(kivo::DesktopEntries::Locations{{}, {path}});
    entries.defaultApplication("text/plain");
    entries.defaultApplication("x-scheme-handler/https");
    return 0;
}
