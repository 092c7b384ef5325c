#pragma once
// A bounded reader of binary property lists ("bplist00") for stored clipboard payloads, which are
// outside input: every offset, length, reference and marker is checked before it is used, and each
// object is read only when the caller asks for it, so no input can make the reader loop, recurse or
// allocate beyond the size of its bytes. Any fault throws BinaryPlistError.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

class BinaryPlistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BinaryPlistReader {
public:
    using Ref = std::uint64_t;
    enum class Type { null, boolean, integer, real, date, data, asciiString, unicodeString, uid, array, set, dictionary };

    // Checks the header, the trailer and every entry of the offset table. The bytes must outlive the reader.
    explicit BinaryPlistReader(std::span<const std::uint8_t> bytes);

    Ref top() const { return top_; }
    std::uint64_t objectCount() const { return objectCount_; }

    Type type(Ref ref) const;
    bool isString(Ref ref) const;
    // Each accessor throws unless the object is of its type.
    std::int64_t integer(Ref ref) const;
    std::span<const std::uint8_t> data(Ref ref) const;
    std::string string(Ref ref) const;  // UTF-8; unpaired surrogates become U+FFFD
    // Whether the object is a string equal to the ASCII `text`, without decoding a long one.
    bool stringEquals(Ref ref, std::string_view ascii) const;
    std::vector<Ref> array(Ref ref) const;
    std::vector<std::pair<Ref, Ref>> dictionary(Ref ref) const;  // (key, value) in stored order

private:
    struct Object {
        std::uint8_t marker;
        std::uint64_t count;       // bytes, UTF-16 units or elements, as the marker says
        std::uint64_t bodyOffset;  // where the content starts
    };
    Object object(Ref ref) const;
    std::uint64_t readUnsigned(std::uint64_t offset, unsigned width) const;
    Ref readRef(std::uint64_t offset) const;
    std::vector<Ref> refs(std::uint64_t offset, std::uint64_t count) const;

    std::span<const std::uint8_t> bytes_;
    std::uint64_t objectsEnd_ = 0;  // where the offset table starts; no object reaches past it
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    Ref top_ = 0;
};

} // namespace kivo
