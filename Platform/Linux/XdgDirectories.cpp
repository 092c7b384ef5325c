#include "Platform/Linux/XdgDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kivo {
namespace {

std::filesystem::path fromEnvironment(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    // Relative values are invalid under the rules and must be ignored.
    if (value && value[0] == '/') return value;
    return fallback;
}

} // namespace

std::filesystem::path XdgDirectories::home() {
    const char* value = std::getenv("HOME");
    if (value && value[0] == '/') return value;
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) return account->pw_dir;
    return "/";
}

std::filesystem::path XdgDirectories::configHome() { return fromEnvironment("XDG_CONFIG_HOME", home() / ".config"); }

std::filesystem::path XdgDirectories::dataHome() {
    return fromEnvironment("XDG_DATA_HOME", home() / ".local" / "share");
}

} // namespace kivo
