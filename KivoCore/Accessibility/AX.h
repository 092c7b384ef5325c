#pragma once
// Typed reads of accessibility attributes: every failure, and a value of another kind than the
// one asked for, comes back absent.
#include "Platform/AXElement.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo {

struct AX {
    AX() = delete;

    template <typename T>
    static std::optional<T> attribute(const AXElement& element, std::string_view name) {
        if (!element) return std::nullopt;
        return as<T>(element.node()->attribute(name));
    }

    // One entry per name, read with one call. When the answer does not have one entry per
    // name, every entry is absent.
    static std::vector<std::optional<AXValue>> attributes(const AXElement& element, const std::vector<std::string>& names) {
        std::vector<std::optional<AXValue>> values;
        if (element) values = element.node()->attributes(names);
        if (values.size() != names.size()) values.assign(names.size(), std::nullopt);
        return values;
    }

    // From "AXPosition" and "AXSize"; absent when either is missing.
    static std::optional<AXRect> frame(const AXElement& element) {
        const auto position = attribute<AXPoint>(element, "AXPosition");
        const auto size = attribute<AXSize>(element, "AXSize");
        if (!position || !size) return std::nullopt;
        return AXRect{*position, *size};
    }

    template <typename T>
    static std::optional<T> as(const std::optional<AXValue>& value) {
        if (!value) return std::nullopt;
        if (const T* typed = std::get_if<T>(&*value)) return *typed;
        return std::nullopt;
    }
};

} // namespace kivo
