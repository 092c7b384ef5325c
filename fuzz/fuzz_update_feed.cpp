// The update feed as downloaded: any document gives releases or a malformed-feed error.
#include "KivoCore/Updates/UpdateError.h"
#include "KivoCore/Updates/UpdateFeed.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto feed = kivo::UpdateFeed::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        // The newest release is one of those listed.
        if (feed.newest().has_value() == feed.items().empty()) __builtin_trap();
    } catch (const kivo::UpdateError&) {
    }
    return 0;
}
