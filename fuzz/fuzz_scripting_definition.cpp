// An app's scripting definition, as the capability catalog reads it.
#include "KivoCore/Capabilities/SdefReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kivo::Capability::App app{"Fuzz", "dev.example.fuzz", kivo::Url::fileURL("/Applications/Fuzz.app", true)};
    auto found = kivo::SdefReader::capabilities(kivo::Bytes(data, data + size), app);
    if (found.size() > kivo::SdefReader::maxCapabilities) __builtin_trap();
    for (const auto& capability : found) capability.title();
    return 0;
}
