#pragma once
// Reading an enumeration back from its raw text: each enumeration with raw values
// specialises fromRaw next to its rawValue(), so callers write fromRaw<E>(text).
#include <optional>
#include <string_view>

namespace kivo {

template <typename E>
std::optional<E> fromRaw(std::string_view raw);

} // namespace kivo
