#pragma once
// The Ed25519 key that signs every request to the assistant service. The secret half lives in
// locked, guarded memory that is wiped when the key goes away, and never leaves this object.
#include "Platform/Error.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kivo {

// The signing library refused the key or the signature.
class SigningError : public Error {
public:
    using Error::Error;
};

class SigningKey {
public:
    static constexpr std::size_t seedSize = 32;
    static constexpr std::size_t signatureSize = 64;
    static constexpr std::size_t publicKeySize = 32;

    // From the 32 raw bytes of the private key; any other length throws SigningError. The caller
    // still owns (and wipes) its copy of the seed.
    explicit SigningKey(std::span<const std::uint8_t> seed);
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    std::array<std::uint8_t, signatureSize> sign(std::span<const std::uint8_t> message) const;
    const std::array<std::uint8_t, publicKeySize>& publicKey() const { return publicKey_; }

private:
    std::uint8_t* secret_ = nullptr;  // seed and public key, as the signing library keeps them
    std::array<std::uint8_t, publicKeySize> publicKey_{};
};

} // namespace kivo
