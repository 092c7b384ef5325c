/*
 * Opens a binary property list in place and reads objects from it on demand, each through
 * object(), which finds the object's start in the offset table, decodes its marker and checks that
 * its body ends before the offset table. The constructor checks the header and the trailer, and
 * confirms that every offset-table entry points into the object area; later reads rely on that.
 * The typed accessors check the marker's high nibble and then slice the body. readUnsigned does
 * every multi-byte read, big-endian and bounds-checked, and each fault throws BinaryPlistError.
 */
#include "KivoClipboard/BinaryPlistReader.h"

#include "Platform/Text.h"

#include <cstring>

namespace kivo {
namespace {

constexpr std::uint64_t headerSize = 8;
constexpr std::uint64_t trailerSize = 32;

[[noreturn]] void fail(const char* why) { throw BinaryPlistError(why); }

bool validWidth(unsigned width) { return width >= 1 && width <= 8; }

} // namespace

BinaryPlistReader::BinaryPlistReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    const std::uint64_t size = bytes.size();
    // The smallest accepted input is 41 bytes: the 8-byte header, at least one object byte and the
    // 32-byte trailer.
    if (size < headerSize + 1 + trailerSize) fail("too short");
    if (std::memcmp(bytes.data(), "bplist00", headerSize) != 0) fail("not a binary property list");

    const std::uint64_t trailer = size - trailerSize;
    // The trailer's layout is six unused bytes, the offset and reference widths at +6 and +7, then
    // three 8-byte fields: object count, top object and offset-table start.
    offsetSize_ = bytes[trailer + 6];
    refSize_ = bytes[trailer + 7];
    if (!validWidth(offsetSize_) || !validWidth(refSize_)) fail("bad integer widths");
    objectCount_ = readUnsigned(trailer + 8, 8);
    top_ = readUnsigned(trailer + 16, 8);
    const std::uint64_t tableOffset = readUnsigned(trailer + 24, 8);

    if (objectCount_ == 0 || top_ >= objectCount_) fail("bad object count or top object");
    if (tableOffset < headerSize + 1 || tableOffset > trailer) fail("offset table out of range");
    // Division instead of multiplication: the count comes from the file and may be huge.
    if (objectCount_ > (trailer - tableOffset) / offsetSize_) fail("offset table too short");
    objectsEnd_ = tableOffset;
    for (std::uint64_t i = 0; i < objectCount_; ++i) {
        const std::uint64_t offset = readUnsigned(tableOffset + i * offsetSize_, offsetSize_);
        // Every entry is checked here, so object() can later index bytes_[start] directly, since
        // start is below objectsEnd_ and therefore inside the buffer.
        if (offset < headerSize || offset >= objectsEnd_) fail("object offset out of range");
    }
}

std::uint64_t BinaryPlistReader::readUnsigned(std::uint64_t offset, unsigned width) const {
    // Written as two comparisons so that offset + width cannot overflow.
    if (offset > bytes_.size() || width > bytes_.size() - offset) fail("read past the end");
    std::uint64_t value = 0;
    // Big-endian: the bytes 0x01 0x2C give 300.
    for (unsigned i = 0; i < width; ++i) value = (value << 8) | bytes_[offset + i];
    return value;
}

BinaryPlistReader::Ref BinaryPlistReader::readRef(std::uint64_t offset) const {
    const Ref ref = readUnsigned(offset, refSize_);
    if (ref >= objectCount_) fail("object reference out of range");
    return ref;
}

BinaryPlistReader::Object BinaryPlistReader::object(Ref ref) const {
    if (ref >= objectCount_) fail("object reference out of range");
    // The table entry for `ref` is at objectsEnd_ + ref * offsetSize_, and the check above keeps
    // it within the table.
    const std::uint64_t start = readUnsigned(objectsEnd_ + ref * offsetSize_, offsetSize_);
    const std::uint8_t marker = bytes_[start];
    const std::uint8_t high = marker >> 4, low = marker & 0x0F;
    Object result{marker, 0, start + 1};

    // Body length in bytes, checked against the end of the object area below.
    std::uint64_t unitSize = 0;
    switch (high) {
    // Single-byte objects have no body, so nothing follows to check. type() reports 0x08 and 0x09
    // as booleans and the other accepted markers as null.
    case 0x0:
        if (marker != 0x00 && marker != 0x08 && marker != 0x09 && marker != 0x0F) fail("unknown marker");
        return result;
    case 0x1:
        if (low > 3) fail("unsupported integer width");
        // The low nibble is log2 of the byte width: 0x12 means a 4-byte integer.
        result.count = std::uint64_t{1} << low;
        unitSize = 1;
        break;
    case 0x2:
        if (low != 2 && low != 3) fail("unsupported real width");
        result.count = std::uint64_t{1} << low;
        unitSize = 1;
        break;
    case 0x3:
        if (marker != 0x33) fail("unknown marker");
        result.count = 8;
        unitSize = 1;
        break;
    case 0x8:
        // A uid stores its width minus one in the low nibble.
        result.count = std::uint64_t{low} + 1;
        unitSize = 1;
        break;
    case 0x4: case 0x5: case 0x6: case 0xA: case 0xC: case 0xD: {
        if (low != 0x0F) {
            // Counts below 15 sit in the low nibble. For example, 0x53 is a 3-byte ASCII string.
            result.count = low;
        } else {
            // The count follows as an integer object: 0x10 to 0x13, big-endian.
            if (result.bodyOffset >= objectsEnd_) fail("count past the object area");
            const std::uint8_t intMarker = bytes_[result.bodyOffset];
            if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) fail("bad count marker");
            const unsigned width = 1u << (intMarker & 0x0F);
            // For example, 0x5F 0x10 0x14 is an ASCII string of 20 bytes whose body starts three
            // bytes after the marker.
            result.count = readUnsigned(result.bodyOffset + 1, width);
            result.bodyOffset += 1 + width;
            if (width == 8 && result.count >> 63) fail("negative count");
        }
        // unitSize is the byte size of one counted element: 2 per UTF-16 unit, one reference per
        // array or set element, and two per dictionary entry (keys first, then values). With a
        // dictionary of 3 entries and 1-byte references, that is 6 bytes. refSize_ is at least 1,
        // so unitSize is never zero here.
        unitSize = high == 0x6 ? 2 : high == 0xA || high == 0xC ? refSize_ : high == 0xD ? 2ull * refSize_ : 1;
        break;
    }
    default:
        fail("unknown marker");
    }
    if (result.bodyOffset > objectsEnd_) fail("object past the object area");
    // Division keeps a file-given count from overflowing, which also bounds the reservations made
    // in refs().
    if (result.count > (objectsEnd_ - result.bodyOffset) / unitSize) fail("object past the object area");
    return result;
}

BinaryPlistReader::Type BinaryPlistReader::type(Ref ref) const {
    const Object o = object(ref);
    switch (o.marker >> 4) {
    case 0x0: return o.marker == 0x08 || o.marker == 0x09 ? Type::boolean : Type::null;
    case 0x1: return Type::integer;
    case 0x2: return Type::real;
    case 0x3: return Type::date;
    case 0x4: return Type::data;
    case 0x5: return Type::asciiString;
    case 0x6: return Type::unicodeString;
    case 0x8: return Type::uid;
    case 0xA: return Type::array;
    case 0xC: return Type::set;
    default: return Type::dictionary;
    }
}

bool BinaryPlistReader::isString(Ref ref) const {
    const Type t = type(ref);
    return t == Type::asciiString || t == Type::unicodeString;
}

std::int64_t BinaryPlistReader::integer(Ref ref) const {
    const Object o = object(ref);
    if ((o.marker >> 4) != 0x1) fail("not an integer");
    // count is 1, 2, 4 or 8 here, as object() allows no other integer widths.
    const std::uint64_t value = readUnsigned(o.bodyOffset, static_cast<unsigned>(o.count));
    // Only the 8-byte form is signed; the shorter ones are unsigned and always fit.
    return static_cast<std::int64_t>(value);
}

std::span<const std::uint8_t> BinaryPlistReader::data(Ref ref) const {
    const Object o = object(ref);
    if ((o.marker >> 4) != 0x4) fail("not data");
    return bytes_.subspan(o.bodyOffset, o.count);
}

std::string BinaryPlistReader::string(Ref ref) const {
    const Object o = object(ref);
    if ((o.marker >> 4) == 0x5) {
        // object() has already checked that count bytes from bodyOffset lie before the offset
        // table.
        std::string out(reinterpret_cast<const char*>(bytes_.data() + o.bodyOffset), o.count);
        for (char c : out) {
            if (static_cast<unsigned char>(c) > 0x7F) fail("non-ASCII byte in an ASCII string");
        }
        return out;
    }
    if ((o.marker >> 4) != 0x6) fail("not a string");
    std::u16string units(o.count, u'\0');
    for (std::uint64_t i = 0; i < o.count; ++i) {
        // Each UTF-16 unit is stored big-endian in two bytes.
        units[i] = static_cast<char16_t>(readUnsigned(o.bodyOffset + 2 * i, 2));
    }
    // Unpaired surrogates are replaced by the conversion.
    return text::fromUtf16(units);
}

bool BinaryPlistReader::stringEquals(Ref ref, std::string_view ascii) const {
    const Object o = object(ref);
    if ((o.marker >> 4) == 0x5) {
        // Compares the raw bytes without building a std::string.
        return o.count == ascii.size() && std::memcmp(bytes_.data() + o.bodyOffset, ascii.data(), ascii.size()) == 0;
    }
    if ((o.marker >> 4) != 0x6) fail("not a string");
    // A UTF-16 string matches only when it has one unit per ASCII byte, each unit equal to that
    // byte.
    if (o.count != ascii.size()) return false;
    for (std::uint64_t i = 0; i < o.count; ++i) {
        if (readUnsigned(o.bodyOffset + 2 * i, 2) != static_cast<unsigned char>(ascii[i])) return false;
    }
    return true;
}

std::vector<BinaryPlistReader::Ref> BinaryPlistReader::refs(std::uint64_t offset, std::uint64_t count) const {
    std::vector<Ref> out;
    out.reserve(count);
    // Each reference is checked against objectCount_, so the caller can pass the results back into
    // object() without checking them again.
    for (std::uint64_t i = 0; i < count; ++i) out.push_back(readRef(offset + i * refSize_));
    return out;
}

std::vector<BinaryPlistReader::Ref> BinaryPlistReader::array(Ref ref) const {
    const Object o = object(ref);
    if ((o.marker >> 4) != 0xA) fail("not an array");
    return refs(o.bodyOffset, o.count);
}

std::vector<std::pair<BinaryPlistReader::Ref, BinaryPlistReader::Ref>> BinaryPlistReader::dictionary(Ref ref) const {
    const Object o = object(ref);
    if ((o.marker >> 4) != 0xD) fail("not a dictionary");
    const std::vector<Ref> keys = refs(o.bodyOffset, o.count);
    // The values follow the keys: with 3 entries and 1-byte references, they start 3 bytes into
    // the body.
    const std::vector<Ref> values = refs(o.bodyOffset + o.count * refSize_, o.count);
    std::vector<std::pair<Ref, Ref>> out;
    out.reserve(o.count);
    for (std::uint64_t i = 0; i < o.count; ++i) out.emplace_back(keys[i], values[i]);
    return out;
}

} // namespace kivo
