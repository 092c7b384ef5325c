#pragma once
// Reads and writes property lists (XML or binary) as DefaultsValue, through libplist.
// Dates are kept to the millisecond (whole seconds before 2001), which libplist reads back
// exactly, within the 32-bit seconds it holds (1933 to 2069).
#include "Platform/Bytes.h"
#include "Platform/DefaultsValue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace kivo {

class PropertyList {
public:
    // Either format. Nothing for bytes that are no property list; elements of types the
    // defaults do not hold (UIDs, for one) are left out of their array or dictionary.
    static std::optional<DefaultsValue> parse(std::span<const std::uint8_t> bytes);
    // Nothing when the file is missing, unreadable, too large or no property list.
    static std::optional<DefaultsValue> readFile(const std::filesystem::path& path);
    // The file's bytes; nothing when it is missing, empty, unreadable or too large.
    static std::optional<Bytes> fileBytes(const std::filesystem::path& path);

    // A list (binary or XML) whose top dictionary does not parse whole, read entry by entry: an
    // entry whose key or value cannot be read is left out and counted. Nothing when the bytes hold
    // no such dictionary.
    struct Salvage {
        DefaultsValue::Dictionary entries;
        std::size_t skipped = 0;
    };
    static std::optional<Salvage> salvageDictionary(std::span<const std::uint8_t> bytes);
    // The root of a file that must hold a dictionary; empty when it holds anything else.
    static DefaultsValue::Dictionary readDictionary(const std::filesystem::path& path);

    static Bytes binary(const DefaultsValue& value);
    // The binary list, only when parsing it back gives the value again (dates at the precision
    // the format keeps): the writer silently cuts strings at NUL or at a byte that is not UTF-8,
    // and the reader refuses lists nested too deeply.
    static std::optional<Bytes> verifiedBinary(const DefaultsValue& value);
    static Bytes xml(const DefaultsValue& value);

    static constexpr std::uintmax_t maximumFileSize = 64 * 1024 * 1024;
};

} // namespace kivo
