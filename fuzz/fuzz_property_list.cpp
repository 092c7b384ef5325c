// Property lists from app bundles: the shared reader and the bundle dictionary on top of it.
#include "KivoCore/Catalog/InfoDictionary.h"
#include "Platform/PropertyList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivo::Bytes bytes(data, data + size);
    if (auto value = kivo::PropertyList::parse(bytes)) {
        // Whatever was read must write out again, in both formats.
        kivo::PropertyList::binary(*value);
        kivo::PropertyList::xml(*value);
    }
    if (auto info = kivo::InfoDictionary::parse(bytes)) info->bundleIdentifier();
    return 0;
}
