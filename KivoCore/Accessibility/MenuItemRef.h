#pragma once
// A handle on one menu item of another app, carried by a menu command's target.
#include "Platform/AXElement.h"

namespace kivo {

struct MenuItemRef {
    AXElement element;

    friend bool operator==(const MenuItemRef&, const MenuItemRef&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::MenuItemRef> {
    std::size_t operator()(const kivo::MenuItemRef& ref) const { return ref.element.hash(); }
};
