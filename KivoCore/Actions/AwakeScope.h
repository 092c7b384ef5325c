#pragma once
// What keep-awake holds up: the computer and its display, or the computer alone.
#include <cstddef>
#include <functional>

namespace kivo {

enum class AwakeScope { macAndDisplay, mac };

} // namespace kivo

template <>
struct std::hash<kivo::AwakeScope> {
    std::size_t operator()(kivo::AwakeScope scope) const { return static_cast<std::size_t>(scope); }
};
