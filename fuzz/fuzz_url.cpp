// Addresses from feeds, bookmarks and the desktop: every accessor and edit of a parsed URL.
#include "Platform/Url.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Encoding is undone exactly, whatever the bytes.
    if (kivo::Url::percentDecoded(kivo::Url::percentEncoded(text, kivo::Url::pathAllowed)) != text) __builtin_trap();

    auto url = kivo::Url::parse(text);
    if (!url) return 0;
    url->scheme();
    url->host();
    url->port();
    url->query();
    url->fragment();
    url->resourceSpecifier();
    url->pathComponents();
    url->pathExtension();
    url->deletingLastPathComponent();
    url->appendingPathComponent("x y", true);
    url->standardized();
    // Dropping the extension leaves a URL that has none left to drop, or a shorter one.
    auto stripped = url->deletingPathExtension();
    if (!url->pathExtension().empty() && stripped.string().size() >= url->string().size()) __builtin_trap();
    return 0;
}
