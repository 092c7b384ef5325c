#include "KivoCore/Files/FileNamePattern.h"

#include "Platform/Text.h"

namespace kivo {

namespace {

constexpr std::u32string_view special = U"\\*?[]{}";

} // namespace

FileNamePattern::FileNamePattern(std::string_view form) {
    for (char32_t scalar : text::toScalars(form)) {
        const std::u32string one(1, scalar);
        const std::u32string lower = text::toScalars(text::lowercased(text::fromScalars(one)));
        const std::u32string upper = text::toScalars(text::uppercased(text::fromScalars(one)));
        if (lower != upper && lower.size() == 1 && upper.size() == 1) {
            pieces_.push_back({lower[0], upper[0]});
        } else {
            pieces_.push_back({scalar, scalar});
        }
        if (scalar == U'/') ++slashes_;
    }
}

std::string FileNamePattern::glob() const {
    std::string body = "**/";
    for (const auto& [first, second] : pieces_) {
        if (first != second) {
            body += '[';
            body += text::fromScalars(std::u32string{first, second});
            body += ']';
        } else {
            if (special.find(first) != std::u32string_view::npos) body += '\\';
            body += text::fromScalars(std::u32string(1, first));
        }
    }
    return body;
}

FileNamePattern::Fit FileNamePattern::fit(std::string_view path) const {
    // "**/" starts the name at the beginning or after a slash, and "*" crosses none, so the name
    // starts after the slash that leaves exactly as many slashes as the name holds.
    std::size_t start = 0;
    std::size_t seen = 0;
    for (std::size_t i = path.size(); i-- > 0;)
        if (path[i] == '/' && seen++ == slashes_) {
            start = i + 1;
            break;
        }
    if (seen < slashes_) return Fit::none;
    const std::u32string scalars = text::toScalars(path.substr(start));
    if (scalars.size() < pieces_.size()) return Fit::none;
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        if (scalars[i] != pieces_[i][0] && scalars[i] != pieces_[i][1]) return Fit::none;
    if (scalars.size() == pieces_.size()) return Fit::name;
    return scalars[pieces_.size()] == U'.' ? Fit::nameAndExtension : Fit::longer;
}

} // namespace kivo
