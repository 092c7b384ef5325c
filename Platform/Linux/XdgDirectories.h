#pragma once
// The user's base folders as the XDG base-directory rules give them: an environment value
// when it is an absolute path, otherwise the documented default under the home folder.
#include <filesystem>
#include <optional>

namespace kivo {

class XdgDirectories {
public:
    // An absolute $HOME, else the account's home folder from the password database; none when
    // neither is absolute. Safe to call from any thread.
    static std::optional<std::filesystem::path> accountHome();
    static std::filesystem::path home();        // accountHome(), else "/"
    static std::filesystem::path configHome();  // $XDG_CONFIG_HOME or ~/.config
    static std::filesystem::path dataHome();    // $XDG_DATA_HOME or ~/.local/share
};

} // namespace kivo
