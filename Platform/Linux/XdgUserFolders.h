#pragma once
// The user's folders under the XDG base-directory rules ($HOME or the password database,
// $XDG_DATA_HOME or ~/.local/share, $XDG_CONFIG_HOME or ~/.config).
#include "Platform/UserFolders.h"

namespace kivo {

class XdgUserFolders final : public UserFolders {
public:
    std::optional<std::filesystem::path> home() const override;
    std::filesystem::path dataHome() const override;
    std::filesystem::path configHome() const override;
};

} // namespace kivo
