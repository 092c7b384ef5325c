#pragma once
// Launch at login on a freedesktop session: a desktop entry of Kivo in the user's autostart
// folder. No entry is not registered; an entry the user switched off (Hidden, or GNOME's
// enabled key set to false) waits for the user; an entry whose program cannot be found is not
// found; any other entry is enabled. The entry is written whole or not at all.
#include "Platform/LoginItemService.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class XdgAutostartLoginItems final : public LoginItemService {
public:
    static constexpr std::string_view entryName = "dev.mervato.kivo.desktop";

    // `autostartFolder` is $XDG_CONFIG_HOME/autostart; `executable` is the program the entry
    // starts; `openFolder` shows a folder to the user.
    XdgAutostartLoginItems(std::filesystem::path autostartFolder, std::filesystem::path executable,
                           std::function<void(const std::filesystem::path&)> openFolder);
    // The folder of the current session's user, from XDG_CONFIG_HOME.
    static std::filesystem::path defaultFolder();

    LoginItemStatus status() const override;
    void registerItem() override;
    void unregisterItem() override;
    void openSystemSettingsLoginItems() override;

    std::filesystem::path entryPath() const { return folder_ / entryName; }
    // The whole entry that starts `executable`.
    static std::string entryText(const std::filesystem::path& executable);
    // The value of Exec= for one program with no arguments: quoted, with the characters the
    // desktop entry rules reserve escaped, then escaped again as a string value.
    static std::string execValue(const std::filesystem::path& executable);
    // The arguments an Exec= value stands for, as a launcher reads it; none when it is malformed.
    static std::optional<std::vector<std::string>> execArguments(std::string_view value);

private:
    // The arguments of an Exec= value already unescaped as a string; none when it is malformed.
    static std::optional<std::vector<std::string>> splitArguments(std::string_view text);

    std::filesystem::path folder_;
    std::filesystem::path executable_;
    std::function<void(const std::filesystem::path&)> openFolder_;
};

} // namespace kivo
