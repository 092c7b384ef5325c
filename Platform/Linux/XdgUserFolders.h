#pragma once
// The user's folders under the XDG base-directory rules ($HOME or the password database,
// $XDG_DATA_HOME or ~/.local/share).
#include "Platform/UserFolders.h"

namespace kivo {

class XdgUserFolders final : public UserFolders {
public:
    std::optional<std::filesystem::path> home() const override;
    std::filesystem::path dataHome() const override;
};

} // namespace kivo
