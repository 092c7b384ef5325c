// The defaults file as the settings store reads it, and the round trip of what it writes back.
#include "Platform/Linux/DefaultsFileCoding.h"
#include "Platform/PropertyList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using kivo::DefaultsValue;

std::optional<kivo::Bytes> saved(const DefaultsValue& values) {
    return kivo::PropertyList::verifiedBinary(kivo::DefaultsFileCoding::encoded(values));
}

// Equality with reals compared bit for bit, so that a NaN equals itself. The writer may share
// equal objects differently from one run to the next, so bytes are not compared.
bool same(const DefaultsValue& a, const DefaultsValue& b) {
    if (a.storage().index() != b.storage().index()) return false;
    if (const auto* x = a.as<double>()) return std::memcmp(x, b.as<double>(), sizeof(double)) == 0;
    if (const auto* x = a.as<DefaultsValue::Array>()) {
        const auto& y = *b.as<DefaultsValue::Array>();
        return x->size() == y.size() && std::equal(x->begin(), x->end(), y.begin(), same);
    }
    if (const auto* x = a.as<DefaultsValue::Dictionary>()) {
        const auto& y = *b.as<DefaultsValue::Dictionary>();
        return x->size() == y.size() && std::equal(x->begin(), x->end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.first == q.first && same(p.second, q.second);
               });
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto root = kivo::PropertyList::parse(std::span(data, size));
    if (!root) return 0;
    DefaultsValue values = kivo::DefaultsFileCoding::decoded(*root);
    if (!values.as<DefaultsValue::Dictionary>()) return 0;
    // What the store writes must read back as the same values, and save again unchanged.
    auto first = saved(values);
    if (!first) return 0;
    auto reread = kivo::PropertyList::parse(*first);
    if (!reread) __builtin_trap();
    DefaultsValue again = kivo::DefaultsFileCoding::decoded(*reread);
    auto second = saved(again);
    if (!second) __builtin_trap();
    auto rereadAgain = kivo::PropertyList::parse(*second);
    if (!rereadAgain || !same(kivo::DefaultsFileCoding::decoded(*rereadAgain), again)) __builtin_trap();
    return 0;
}
