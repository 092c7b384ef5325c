/*
 * Builds the parts of a request signature with libsodium. signedString joins the method, path,
 * timestamp and nonce with the SHA-256 hex digests of the body and the token. signature signs that
 * text with a SigningKey and base64-encodes the result. The signed string must therefore be built
 * first and then handed to signature.
 */
#include "KivoCore/Assistant/RequestSignature.h"

#include "KivoCore/Assistant/SigningKey.h"

#include <sodium.h>

#include <array>

namespace kivo::RequestSignature {

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    // Idempotent and thread-safe; the library asks for it before any call.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
    // One extra byte holds the NUL that sodium_bin2hex writes: 32 digest bytes give 65 characters,
    // and pop_back leaves 64.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

std::string base64(std::span<const std::uint8_t> bytes) {
    // The encoded length includes the NUL, so a 64-byte signature gives 88 base64 characters plus
    // 1.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();  // the terminating NUL
    return text;
}

std::string signedString(std::string_view path, std::string_view timestamp, std::string_view nonce,
                         std::span<const std::uint8_t> body, std::string_view token) {
    const auto* tokenBytes = reinterpret_cast<const std::uint8_t*>(token.data());
    std::string result = "POST\n";
    result.append(path).append("\n").append(timestamp).append("\n").append(nonce).append("\n");
    result.append(sha256Hex(body)).append("\n").append(sha256Hex({tokenBytes, token.size()}));
    return result;
}

std::string signature(const SigningKey& key, std::string_view signedString) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(signedString.data());
    const auto signed_ = key.sign({bytes, signedString.size()});
    return base64(signed_);
}

} // namespace kivo::RequestSignature
