#pragma once
// What proves a request to the assistant service came from this client: the six-line string
// that is signed, and the digest and text forms it is built from.
#include "Platform/Bytes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kivo {

class SigningKey;

namespace RequestSignature {

// SHA-256 as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);
// Standard base64 with padding.
std::string base64(std::span<const std::uint8_t> bytes);

// "POST", the path, the timestamp, the nonce, the body's digest and the token's digest, joined
// by single line feeds with none after the last. An empty token hashes empty input.
std::string signedString(std::string_view path, std::string_view timestamp, std::string_view nonce,
                         std::span<const std::uint8_t> body, std::string_view token);

// The value of "x-kivo-signature" for a signed string.
std::string signature(const SigningKey& key, std::string_view signedString);

} // namespace RequestSignature
} // namespace kivo
