/*
 * Builds a binary property list ("bplist00") in memory: each add call appends an object and
 * returns its index as its reference, and finished() then writes the objects in that order. After
 * the objects come the offset table and the 32-byte trailer. Equal strings are stored once through
 * the strings_ map. Containers hold references to objects already added. Reference and offset
 * widths are chosen at the end from the largest value each must hold, in the same layout
 * BinaryPlistReader reads.
 */
#include "KivoClipboard/BinaryPlistWriter.h"

#include "Platform/Text.h"

#include <algorithm>

namespace kivo {
namespace {

// Returns the smallest of 1, 2, 4 or 8 bytes that holds `largest`. For example, 300 needs 2 bytes,
// 70000 needs 4, and 0 needs 1.
unsigned widthFor(std::uint64_t largest) {
    unsigned width = 1;
    while (width < 8 && largest >> (8 * width) != 0) width *= 2;
    return width;
}

void appendUnsigned(Bytes& out, std::uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The marker with the count in its low nibble, or 0xF and the count as an integer object.
void appendMarker(Bytes& out, std::uint8_t kind, std::uint64_t count) {
    if (count < 15) {
        out.push_back(static_cast<std::uint8_t>(kind << 4 | count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(kind << 4 | 0x0F));
    const unsigned width = widthFor(count);
    // The width byte's low nibble is log2 of the width. A count of 20 is written as 0x5F 0x10 0x14
    // for an ASCII string.
    out.push_back(static_cast<std::uint8_t>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
    appendUnsigned(out, count, width);
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::add(Object object) {
    objects_.push_back(std::move(object));
    return objects_.size() - 1;
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(std::string_view utf8) {
    // A repeated string returns its earlier reference, so the same text is stored only once.
    if (auto found = strings_.find(utf8); found != strings_.end()) return found->second;
    Object object;
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        object.kind = 0x5;
        object.leaf.assign(utf8.begin(), utf8.end());
        object.count = utf8.size();
    } else {
        object.kind = 0x6;
        const std::u16string units = text::toUtf16(utf8);
        // Each UTF-16 unit is stored big-endian in two bytes, and count holds units rather than
        // bytes.
        for (char16_t unit : units) appendUnsigned(object.leaf, unit, 2);
        object.count = units.size();
    }
    const Ref ref = add(std::move(object));
    strings_.emplace(std::string(utf8), ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::data(std::span<const std::uint8_t> bytes) {
    Object object;
    object.kind = 0x4;
    object.bytes = bytes;
    object.count = bytes.size();
    return add(std::move(object));
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(std::int64_t value) {
    Object object;
    object.kind = 0x1;
    // Negative values take the signed 8-byte form; others the smallest unsigned width.
    const auto bits = static_cast<std::uint64_t>(value);
    // For example, 300 is stored as 0x01 0x2C with count 2, while -1 always takes all 8 bytes.
    const unsigned width = value < 0 ? 8 : widthFor(bits);
    appendUnsigned(object.leaf, bits, width);
    object.count = width;
    return add(std::move(object));
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(std::vector<Ref> elements) {
    Object object;
    object.kind = 0xA;
    object.count = elements.size();
    object.refs = std::move(elements);
    return add(std::move(object));
}

BinaryPlistWriter::Ref BinaryPlistWriter::dictionary(const std::vector<std::pair<Ref, Ref>>& members) {
    Object object;
    object.kind = 0xD;
    object.count = members.size();
    // Writes all keys and then all values, the order BinaryPlistReader::dictionary expects.
    for (const auto& member : members) object.refs.push_back(member.first);
    for (const auto& member : members) object.refs.push_back(member.second);
    return add(std::move(object));
}

Bytes BinaryPlistWriter::finished(Ref top) const {
    // References are indexes, so the widest one needed is the last index. 300 objects give 2-byte
    // references.
    const unsigned refSize = widthFor(objects_.empty() ? 0 : objects_.size() - 1);
    Bytes out = bytesOf("bplist00");
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const Object& object : objects_) {
        offsets.push_back(out.size());
        if (object.kind == 0x1) {
            const unsigned width = static_cast<unsigned>(object.count);
            // For integers, count holds the byte width, written as log2 in the marker's low
            // nibble; 4 bytes become 0x12.
            out.push_back(static_cast<std::uint8_t>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
            out.insert(out.end(), object.leaf.begin(), object.leaf.end());
            continue;
        }
        appendMarker(out, object.kind, object.count);
        out.insert(out.end(), object.leaf.begin(), object.leaf.end());
        out.insert(out.end(), object.bytes.begin(), object.bytes.end());
        for (Ref ref : object.refs) appendUnsigned(out, ref, refSize);
    }
    const std::uint64_t tableOffset = out.size();
    // Every object offset is below tableOffset, so a width that fits tableOffset fits them all.
    const unsigned offsetSize = widthFor(tableOffset);
    for (std::uint64_t offset : offsets) appendUnsigned(out, offset, offsetSize);
    out.insert(out.end(), 6, 0);  // unused, then the sort version
    // These land at trailer offsets +6 and +7, where the reader looks for the widths.
    out.push_back(static_cast<std::uint8_t>(offsetSize));
    out.push_back(static_cast<std::uint8_t>(refSize));
    appendUnsigned(out, objects_.size(), 8);
    appendUnsigned(out, top, 8);
    appendUnsigned(out, tableOffset, 8);
    return out;
}

} // namespace kivo
