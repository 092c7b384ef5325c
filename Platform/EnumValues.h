#pragma once
// Every value of an enumeration numbered 0, 1, 2 … (no values given by hand), as an array whose
// size comes from the enumeration itself instead of from a count written beside it.
#include <array>
#include <cstddef>

namespace kivo {

// `known` is a switch without a default that names every enumerator and answers true, false
// after the switch: a new enumerator fails the build there (-Wswitch, -Werror) until it is named,
// and then joins the array by itself.
template <typename E, bool (*known)(E)>
constexpr auto enumValues() {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        while (known(static_cast<E>(n))) ++n;
        return n;
    }();
    std::array<E, count> values{};
    for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<E>(i);
    return values;
}

} // namespace kivo
