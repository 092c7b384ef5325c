/*
 * Turns a ClipboardReaderFrame into bytes and parses frames back off the front of a growing stream
 * buffer. Every integer is little-endian, and strings and data are a 32-bit length followed by the
 * bytes. A frame is an 8-byte header, the magic and then the body length, followed by the body.
 * The body holds the kind, serial, pid, instance, class, readable flag, format count, and for each
 * format its MIME type, offered sizes and data. take() removes input only once a whole frame has
 * parsed, so a partial chunk leaves the buffer as it was.
 */
#include "Platform/Linux/X11/ClipboardReaderFrame.h"

#include <stdexcept>

namespace kivo {
namespace {

constexpr std::uint32_t magic = 0x4B56434Bu;  // "KVCK"

// Low byte first: 0x01020304 is written as 04 03 02 01.
void put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Low word before high word, the order Reader::u64 reads them back in.
void put64(Bytes& out, std::uint64_t value) {
    put32(out, static_cast<std::uint32_t>(value));
    put32(out, static_cast<std::uint32_t>(value >> 32));
}
void putBytes(Bytes& out, const std::uint8_t* data, std::size_t size) {
    // An empty string is written as four zero bytes and nothing more.
    put32(out, static_cast<std::uint32_t>(size));
    out.insert(out.end(), data, data + size);
}
void putString(Bytes& out, const std::string& text) {
    putBytes(out, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Reads fields between at and end, checking the room left before each read and throwing instead of
// reading past end.
struct Reader {
    const Bytes& in;
    std::size_t at = 8;
    std::size_t end;
    std::uint32_t u32() {
        if (end - at < 4) throw std::runtime_error("truncated clipboard frame");
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{in[at + i]} << (8 * i);
        at += 4;
        return value;
    }
    std::uint64_t u64() {
        const std::uint64_t low = u32();
        return low | (std::uint64_t{u32()} << 32);
    }
    Bytes bytes() {
        const std::uint32_t size = u32();
        // Compared as a difference, so a huge declared size cannot wrap at + size.
        if (end - at < size) throw std::runtime_error("truncated clipboard frame");
        Bytes value(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        return value;
    }
    std::string string() { return stringOf(bytes()); }
};

} // namespace

// For a frame with empty names and no formats, the body is 4+8+4+4+4+4+4 = 32 bytes and the whole
// encoding is 40.
Bytes ClipboardReaderFrame::encoded() const {
    Bytes body;
    put32(body, static_cast<std::uint32_t>(kind));
    put64(body, serial);
    put32(body, static_cast<std::uint32_t>(ownerPid));
    putString(body, ownerInstance);
    putString(body, ownerClass);
    put32(body, readable ? 1 : 0);
    put32(body, static_cast<std::uint32_t>(formats.size()));
    for (const auto& format : formats) {
        putString(body, format.mimeType);
        put64(body, format.offeredBytes);
        put64(body, format.offeredFiles);
        putBytes(body, format.data.data(), format.data.size());
    }
    Bytes out;
    put32(out, magic);
    // The length counts the body only, not the 8-byte header.
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<ClipboardReaderFrame> ClipboardReaderFrame::take(Bytes& buffer) {
    // Fewer than 8 bytes: even the header is incomplete.
    if (buffer.size() < 8) return std::nullopt;
    Reader header{buffer, 0, 8};
    if (header.u32() != magic) throw std::runtime_error("not a clipboard frame");
    const std::uint32_t size = header.u32();
    // Checked before waiting for the body, so a wild length is refused instead of being buffered.
    if (size > largestFrame) throw std::runtime_error("clipboard frame too large");
    // The body has not fully arrived, so the buffer is left untouched until the next chunk.
    if (buffer.size() - 8 < size) return std::nullopt;

    // Bounded to this frame's end, so fields cannot spill into a frame queued behind it.
    Reader reader{buffer, 8, 8 + std::size_t{size}};
    ClipboardReaderFrame frame;
    const std::uint32_t kind = reader.u32();
    if (kind < 1 || kind > 3) throw std::runtime_error("unknown clipboard frame");
    frame.kind = static_cast<Kind>(kind);
    frame.serial = reader.u64();
    frame.ownerPid = static_cast<std::int32_t>(reader.u32());
    frame.ownerInstance = reader.string();
    frame.ownerClass = reader.string();
    frame.readable = reader.u32() != 0;
    const std::uint32_t count = reader.u32();
    for (std::uint32_t i = 0; i < count; ++i) {
        Format format;
        format.mimeType = reader.string();
        format.offeredBytes = reader.u64();
        format.offeredFiles = reader.u64();
        format.data = reader.bytes();
        frame.formats.push_back(std::move(format));
    }
    // Every body byte must be used; a count or length that disagrees with the declared size is
    // refused.
    if (reader.at != reader.end) throw std::runtime_error("malformed clipboard frame");
    // Only now is the frame removed, which leaves any following frame's bytes at the front.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(reader.end));
    return frame;
}

} // namespace kivo
