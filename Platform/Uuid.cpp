/*
 * Makes random version-4 UUIDs from std::random_device and converts between the 16 bytes and the
 * upper-case hyphenated hex text.
 */
#include "Platform/Uuid.h"

#include <random>

namespace kivo {

Uuid Uuid::random() {
    thread_local std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    // Each draw fills four bytes, least significant first, so four draws fill all 16.
    for (std::size_t i = 0; i < 16; i += 4) {
        auto value = device();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
    }
    // Sets the version nibble to 4 in the high half of byte 6 and the top two bits of byte 8 to
    // 10, the RFC 4122 variant.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t b = 0;
    // Hyphens must stand at 8, 13, 18 and 23; every other position is read as two hex digits per
    // byte, so the 32 digits give exactly 16 bytes.
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int value = 0;
        for (int k = 0; k < 2; ++k, ++i) {
            char c = text[i];
            int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0 || (k == 0 && (i == 8 || i == 13 || i == 18 || i == 23))) return std::nullopt;
            value = value * 16 + v;
        }
        bytes[b++] = static_cast<std::uint8_t>(value);
    }
    return Uuid(bytes);
}

std::string Uuid::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, which yields the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes_[i] >> 4];
        out += digits[bytes_[i] & 15];
    }
    return out;
}

} // namespace kivo
