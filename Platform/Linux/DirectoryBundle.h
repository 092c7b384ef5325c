#pragma once
// The installed application: Info.plist and resources in the folder of the binary, with the
// keys of the user's $XDG_CONFIG_HOME/Kivo/Info.plist replacing those of the same name.
// Both files are read once, when the bundle is made; a missing or unreadable one adds nothing.
#include "Platform/Bundle.h"

namespace kivo {

class DirectoryBundle final : public Bundle {
public:
    explicit DirectoryBundle(std::filesystem::path directory, std::filesystem::path overlay = defaultOverlay());

    static std::filesystem::path defaultOverlay();
    // The folder of the running binary.
    static std::filesystem::path executableDirectory();

    std::optional<DefaultsValue> infoValue(const std::string& key) const override;
    // Only plain file names: a name or extension holding a '/' or naming "." or ".." finds nothing.
    std::optional<std::filesystem::path> resourcePath(std::string_view name,
                                                      std::string_view extension) const override;

private:
    std::filesystem::path directory_;
    DefaultsValue::Dictionary info_;
};

} // namespace kivo
