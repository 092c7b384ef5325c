#pragma once
// A handle on one row of a settings window, carried by a settings-row command's target.
#include "Platform/AXElement.h"

#include <optional>

namespace kivo {

struct SettingsRowRef {
    AXElement element;
    AXElement container;
    bool isInRow = false;
    std::optional<AXElement> scrollArea;

    // The row is the element; where it was found may differ between two reads of one window.
    friend bool operator==(const SettingsRowRef& a, const SettingsRowRef& b) { return a.element == b.element; }
};

} // namespace kivo

template <>
struct std::hash<kivo::SettingsRowRef> {
    std::size_t operator()(const kivo::SettingsRowRef& ref) const { return ref.element.hash(); }
};
