#pragma once
// A 128-bit UUID; new ones are random (version 4). Text form is upper-case
// 8-4-4-4-12 hex; parsing accepts either case.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class Uuid {
public:
    Uuid() = default;  // the nil UUID
    explicit Uuid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}
    static Uuid random();
    static std::optional<Uuid> parse(std::string_view text);

    std::string string() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace kivo

template <>
struct std::hash<kivo::Uuid> {
    std::size_t operator()(const kivo::Uuid& uuid) const noexcept {
        std::size_t h = 0;
        for (auto b : uuid.bytes()) h = h * 131 + b;
        return h;
    }
};
