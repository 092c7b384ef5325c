#pragma once
// Combines hashes in order, for the value types that hash member-wise.
#include <cstddef>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace kivo {

inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
void hashAppend(std::size_t& seed, const T& value) {
    hashCombine(seed, std::hash<T>{}(value));
}

// A presence flag first, so that an absent value and a present "empty" one hash apart.
template <typename T>
void hashAppend(std::size_t& seed, const std::optional<T>& value) {
    hashCombine(seed, value.has_value() ? 1 : 0);
    if (value) hashAppend(seed, *value);
}

// The count first, so that lists split differently do not collide by construction.
template <typename T>
void hashAppend(std::size_t& seed, const std::vector<T>& values) {
    hashCombine(seed, values.size());
    for (const auto& value : values) hashAppend(seed, value);
}

// The case's index first, so that cases holding equal fields hash apart; `appendCase(seed, c)`
// adds the fields of whichever case `value` holds.
template <typename... Cases, typename AppendCase>
std::size_t hashVariant(const std::variant<Cases...>& value, AppendCase appendCase) {
    std::size_t seed = 0;
    hashAppend(seed, value.index());
    std::visit([&](const auto& c) { appendCase(seed, c); }, value);
    return seed;
}

} // namespace kivo
