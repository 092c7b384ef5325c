#pragma once
// Writes binary property lists ("bplist00") of dictionaries, arrays, strings, data and integers.
// Equal strings are stored once, as other writers do. Data is referenced, not copied: the bytes
// handed to data() must outlive finished().
#include "Platform/Bytes.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

class BinaryPlistWriter {
public:
    using Ref = std::uint64_t;

    // Text that is not valid UTF-8 is stored with U+FFFD in place of each bad sequence.
    Ref string(std::string_view utf8);
    Ref data(std::span<const std::uint8_t> bytes);
    Ref integer(std::int64_t value);
    Ref array(std::vector<Ref> elements);
    Ref dictionary(const std::vector<std::pair<Ref, Ref>>& members);

    // The whole file with `top` as its root object.
    Bytes finished(Ref top) const;

private:
    struct Object {
        std::uint8_t kind;                     // marker's high nibble
        std::vector<std::uint8_t> leaf;        // encoded body of strings and integers
        std::span<const std::uint8_t> bytes;   // body of data
        std::uint64_t count = 0;               // length written after the marker
        std::vector<Ref> refs;                 // elements; keys then values for a dictionary
    };
    Ref add(Object object);

    std::vector<Object> objects_;
    std::map<std::string, Ref, std::less<>> strings_;
};

} // namespace kivo
