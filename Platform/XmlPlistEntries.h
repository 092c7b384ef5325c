#pragma once
// Finds the entries of an XML property list's top dictionary without parsing their values, so
// that each can be read on its own: one value a reader refuses (a NUL byte, nesting deeper than
// the limit) then costs only its own entry. Scans iteratively, however deep the values nest.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kivo::XmlPlistEntries {

// Byte ranges [begin, end) of one entry's <key> element and of the value element after it; the
// value's range is empty when the dictionary ends or the next key follows instead.
struct Entry {
    std::size_t keyBegin = 0;
    std::size_t keyEnd = 0;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

// The entries in file order; nothing when the bytes hold no XML list whose top element (inside
// <plist>, or alone) is a <dict>. Scanning stops at the first element it cannot follow; what was
// found before it is kept.
std::optional<std::vector<Entry>> topDictionary(std::span<const std::uint8_t> bytes);

} // namespace kivo::XmlPlistEntries
