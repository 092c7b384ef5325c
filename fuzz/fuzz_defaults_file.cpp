// The defaults file as the settings store reads it, and the round trip of what it writes back.
#include "Platform/Linux/DefaultsFileCoding.h"
#include "Platform/PropertyList.h"

#include <cstddef>
#include <cstdint>

namespace {

std::optional<kivo::Bytes> saved(const kivo::DefaultsValue& values) {
    return kivo::PropertyList::verifiedBinary(kivo::DefaultsFileCoding::encoded(values));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto root = kivo::PropertyList::parse(std::span(data, size));
    if (!root) return 0;
    kivo::DefaultsValue values = kivo::DefaultsFileCoding::decoded(*root);
    if (!values.as<kivo::DefaultsValue::Dictionary>()) return 0;
    // What the store writes must read back to the same values: saving again gives the same bytes.
    auto first = saved(values);
    if (!first) return 0;
    auto reread = kivo::PropertyList::parse(*first);
    if (!reread) __builtin_trap();
    auto second = saved(kivo::DefaultsFileCoding::decoded(*reread));
    if (!second || *second != *first) __builtin_trap();
    return 0;
}
