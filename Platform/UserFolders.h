#pragma once
// The current user's own folders: the home folder, which the system actions and the folder
// checks are relative to, where per-user data lives and where the user's settings files are. Asked anew on every call; whoever
// needs a stable answer keeps the first one.
#include <filesystem>
#include <optional>

namespace kivo {

class UserFolders {
public:
    virtual ~UserFolders() = default;
    // None when the system cannot say where the home folder is.
    virtual std::optional<std::filesystem::path> home() const = 0;
    virtual std::filesystem::path dataHome() const = 0;
    virtual std::filesystem::path configHome() const = 0;
};

} // namespace kivo
