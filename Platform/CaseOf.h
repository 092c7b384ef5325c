#pragma once
// Lets a tagged union built on std::variant take one of its cases directly
// (Target t = Target::App{url}) without admitting loose payload conversions.
#include <type_traits>
#include <variant>

namespace kivo {

template <typename T, typename Variant>
inline constexpr bool isCaseOf = false;

template <typename T, typename... Cases>
inline constexpr bool isCaseOf<T, std::variant<Cases...>> = (std::is_same_v<T, Cases> || ...);

template <typename T, typename Variant>
concept CaseOf = isCaseOf<std::remove_cvref_t<T>, Variant>;

} // namespace kivo
