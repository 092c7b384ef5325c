/*
 * Hashes an Apple event call by folding its app, operation and optional value, in that order, into
 * one seed. It hashes a value through the appendCase overload for its case.
 */
#include "KivoCore/Actions/AppleEventCall.h"

#include "Platform/Hash.h"

namespace kivo {

namespace {

void appendCase(std::size_t& seed, const AppleEventCall::Value::Boolean& c) { hashAppend(seed, c.value); }
void appendCase(std::size_t& seed, const AppleEventCall::Value::Integer& c) { hashAppend(seed, c.value); }
void appendCase(std::size_t& seed, const AppleEventCall::Value::Enumerator& c) { hashAppend(seed, c.code); }
// Flipped has no fields, so nothing is appended for it.
void appendCase(std::size_t&, const AppleEventCall::Value::Flipped&) {}

} // namespace

std::size_t AppleEventCall::Value::hash() const {
    return hashVariant(value_, [](std::size_t& seed, const auto& c) { appendCase(seed, c); });
}

std::size_t AppleEventCall::hash() const {
    std::size_t seed = 0;
    hashAppend(seed, app);
    hashAppend(seed, operation);
    hashAppend(seed, value);
    return seed;
}

} // namespace kivo
