/*
 * Wraps libsodium's Ed25519 signing. The constructor derives the key pair from a 32-byte seed into
 * sodium-allocated memory, sign makes detached 64-byte signatures with it, and the destructor
 * releases that memory. Each failure the library reports becomes a SigningError.
 */
#include "KivoCore/Assistant/SigningKey.h"

#include <sodium.h>

namespace kivo {

namespace {

void initialiseSodium() {
    if (sodium_init() < 0) throw SigningError("The signing library could not start.");
}

} // namespace

SigningKey::SigningKey(std::span<const std::uint8_t> seed) {
    initialiseSodium();
    if (seed.size() != seedSize) throw SigningError("The signing key must be 32 bytes long.");
    // Guarded pages that are locked out of swap and wiped by sodium_free.
    secret_ = static_cast<std::uint8_t*>(sodium_malloc(crypto_sign_SECRETKEYBYTES));
    if (!secret_) throw SigningError("The signing key could not be stored.");
    // The allocation is freed here because a constructor that throws never runs the destructor.
    if (crypto_sign_seed_keypair(publicKey_.data(), secret_, seed.data()) != 0) {
        sodium_free(secret_);
        throw SigningError("The signing key could not be made.");
    }
    // Once this call returns, any write to the secret faults.
    sodium_mprotect_readonly(secret_);
}

SigningKey::~SigningKey() { sodium_free(secret_); }

std::array<std::uint8_t, SigningKey::signatureSize> SigningKey::sign(std::span<const std::uint8_t> message) const {
    std::array<std::uint8_t, signatureSize> signature{};
    if (crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secret_) != 0)
        throw SigningError("The request could not be signed.");
    return signature;
}

} // namespace kivo
