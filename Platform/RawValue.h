#pragma once
// Reading an enumeration back from its raw text: each enumeration with raw values
// specialises fromRaw next to its rawValue(), so callers write fromRaw<E>(text).
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace kivo {

template <typename E>
std::optional<E> fromRaw(std::string_view raw);

// The one of `all` whose rawValue() is `raw`: what most fromRaw specialisations do.
template <typename E, typename Values = std::initializer_list<E>>
std::optional<E> fromRawAmong(const Values& all, std::string_view raw) {
    for (E value : all) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

// Hashes by the raw text, for enumerations whose external name is their identity:
// `template <> struct std::hash<E> : kivo::RawValueHash<E> {};`
template <typename E>
struct RawValueHash {
    std::size_t operator()(E value) const { return std::hash<std::string_view>{}(rawValue(value)); }
};

} // namespace kivo
