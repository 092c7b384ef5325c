/*
 * Resolves the user's home, config and data folders: an absolute environment value wins, otherwise
 * a default under the home folder, which itself comes from $HOME or the password database.
 */
#include "Platform/Linux/XdgDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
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

std::optional<std::filesystem::path> XdgDirectories::accountHome() {
    if (const char* value = std::getenv("HOME"); value && value[0] == '/') return value;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit, and 16384 bytes are used then.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::nullopt;
}

std::filesystem::path XdgDirectories::home() { return accountHome().value_or("/"); }

std::filesystem::path XdgDirectories::configHome() { return fromEnvironment("XDG_CONFIG_HOME", home() / ".config"); }

std::filesystem::path XdgDirectories::dataHome() {
    return fromEnvironment("XDG_DATA_HOME", home() / ".local" / "share");
}

} // namespace kivo
