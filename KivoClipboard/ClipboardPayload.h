#pragma once
// The full pasteboard content of a copy, enough to put it back: items in pasteboard order, each
// with its typed representations. Stored as a binary property list in the database.
#include "Platform/Bytes.h"
#include "Platform/Url.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kivo {

struct ClipboardPayload {
    struct Representation {
        std::string type;  // a type identifier such as "public.utf8-plain-text"
        Bytes data;

        friend bool operator==(const Representation&, const Representation&) = default;
    };
    using Item = std::vector<Representation>;

    // What decoding accepts. Equal data may be stored once and referenced many times, so what a blob
    // decodes to is bounded apart from its own size.
    struct Limits {
        // Far above what a capture keeps (32 MiB of data per copy), far below what would hurt.
        std::uint64_t encodedSize = 128 * 1024 * 1024;
        std::uint64_t decodedSize = 256 * 1024 * 1024;  // type and data bytes of every representation
        std::uint64_t representations = 1'000'000;      // and as many items at most
    };

    std::vector<Item> items;

    // Sum of the data lengths; type identifiers do not count.
    std::int64_t byteCount() const;
    // Each item's first plain-text or URL representation as UTF-8, joined by line feeds; none when
    // there are no items or any item has no such text.
    std::optional<std::string> plainText() const;
    // One file URL per item, in order; none unless every item has one.
    std::optional<std::vector<Url>> fileURLs() const;

    static ClipboardPayload text(std::string_view text);
    static ClipboardPayload files(const std::vector<Url>& urls);

    // The stored form: {"items": [[{"type": string, "data": data}, …], …]}, a binary property list.
    // Throws ClipboardError (invalid content) for a payload past the default limits, so that nothing
    // is stored that could not be read back.
    Bytes encoded() const;
    // Throws ClipboardError (invalid content) for anything but that structure within the limits;
    // other keys are ignored.
    static ClipboardPayload decoded(std::span<const std::uint8_t> bytes);
    static ClipboardPayload decoded(std::span<const std::uint8_t> bytes, const Limits& limits);

    friend bool operator==(const ClipboardPayload&, const ClipboardPayload&) = default;
};

} // namespace kivo
