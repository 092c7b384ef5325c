#pragma once
// Strict UTF-8 validation: no overlong forms, no surrogates, nothing above U+10FFFF.
#include <cstdint>
#include <span>

namespace kivo {

bool isValidUtf8(std::span<const std::uint8_t> bytes);

} // namespace kivo
