#pragma once
// A handle on one menu item of another app, carried by a menu command's target.
#include "Platform/AXElement.h"

namespace kivo {

struct MenuItemRef {
    AXElement element;

    // Presses the item in its app; blocks, so callers run it off the main thread. False when
    // the app refused the press or did not answer in time, and for an empty handle.
    bool press() const { return element.node() && element.node()->press(); }

    friend bool operator==(const MenuItemRef&, const MenuItemRef&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::MenuItemRef> {
    std::size_t operator()(const kivo::MenuItemRef& ref) const { return ref.element.hash(); }
};
