// Stored folder bookmarks: damaged data must be refused with an error, never read past.
#include "Platform/Bookmark.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto resolution = kivo::Bookmark::resolve(kivo::Bytes(data, data + size));
        resolution.url.path();
    } catch (const kivo::BookmarkError&) {
    }
    return 0;
}
