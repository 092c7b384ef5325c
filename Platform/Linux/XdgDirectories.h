#pragma once
// The user's base folders as the XDG base-directory rules give them: an environment value
// when it is an absolute path, otherwise the documented default under the home folder.
#include <filesystem>

namespace kivo {

class XdgDirectories {
public:
    static std::filesystem::path home();        // $HOME, else the account's home folder
    static std::filesystem::path configHome();  // $XDG_CONFIG_HOME or ~/.config
    static std::filesystem::path dataHome();    // $XDG_DATA_HOME or ~/.local/share
};

} // namespace kivo
