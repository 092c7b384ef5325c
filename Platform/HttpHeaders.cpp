#include "Platform/HttpHeaders.h"

#include <algorithm>

namespace kivo {

namespace {
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}

bool HttpHeaders::sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    for (const auto& [fieldName, fieldValue] : fields_)
        if (sameName(fieldName, name)) return fieldValue;
    return std::nullopt;
}

} // namespace kivo
