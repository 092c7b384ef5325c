#pragma once
// A release version as dotted numbers ("1.4", "2.0.13"), ordered number by number, so that
// 1.10 is newer than 1.9 and 1.4 equals 1.4.0. Anything else, pre-release tags included, is refused.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class AppVersion {
public:
    static std::optional<AppVersion> parse(std::string_view text);

    const std::string& text() const { return text_; }
    const std::vector<std::uint32_t>& components() const { return components_; }

    friend std::strong_ordering operator<=>(const AppVersion& a, const AppVersion& b);
    friend bool operator==(const AppVersion& a, const AppVersion& b) { return (a <=> b) == 0; }

private:
    AppVersion(std::string text, std::vector<std::uint32_t> components)
        : text_(std::move(text)), components_(std::move(components)) {}

    std::string text_;
    std::vector<std::uint32_t> components_;
};

} // namespace kivo
