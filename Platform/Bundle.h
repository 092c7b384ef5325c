#pragma once
// The application's information dictionary (version, service addresses …) and its resource files.
#include "Platform/DefaultsValue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class Bundle {
public:
    virtual ~Bundle() = default;

    virtual std::optional<DefaultsValue> infoValue(const std::string& key) const = 0;
    // A resource file "name.extension" (or just "name" when the extension is empty), when it exists.
    virtual std::optional<std::filesystem::path> resourcePath(std::string_view name,
                                                              std::string_view extension) const = 0;

    // The value when it is a string; nothing for a missing key or another type.
    std::optional<std::string> infoString(const std::string& key) const {
        std::optional<DefaultsValue> value = infoValue(key);
        if (!value) return std::nullopt;
        if (const auto* text = value->as<std::string>()) return *text;
        return std::nullopt;
    }

protected:
    static std::string resourceName(std::string_view name, std::string_view extension) {
        std::string file(name);
        if (!extension.empty()) file.append(".").append(extension);
        return file;
    }
};

} // namespace kivo
