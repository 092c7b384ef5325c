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
            pieces_.push_back({text::fromScalars(lower + upper), true});
        } else {
            pieces_.push_back({text::fromScalars(one), false});
        }
        if (scalar == U'/') ++slashes_;
    }
}

std::string FileNamePattern::glob() const {
    std::string body = "**/";
    for (const Piece& piece : pieces_) {
        if (piece.isClass) {
            body += '[';
            body += piece.bytes;
            body += ']';
        } else {
            if (special.find(text::toScalars(piece.bytes).at(0)) != std::u32string_view::npos) body += '\\';
            body += piece.bytes;
        }
    }
    return body;
}

FileNamePattern::Fit FileNamePattern::fit(std::string_view path) const {
    // The library's "**/" alone matches every path.
    if (pieces_.empty()) return Fit::name;
    // "**/" starts the name at the beginning or after a slash, and "*" crosses none, so the name
    // starts after the slash that leaves exactly as many slashes as the name holds.
    std::size_t at = 0;
    std::size_t seen = 0;
    for (std::size_t i = path.size(); i-- > 0;)
        if (path[i] == '/' && seen++ == slashes_) {
            at = i + 1;
            break;
        }
    if (seen < slashes_) return Fit::none;
    for (const Piece& piece : pieces_) {
        if (piece.isClass) {
            if (at >= path.size() || piece.bytes.find(path[at]) == std::string::npos) return Fit::none;
            ++at;
        } else {
            if (path.substr(at, piece.bytes.size()) != piece.bytes) return Fit::none;
            at += piece.bytes.size();
        }
    }
    if (at == path.size()) return Fit::name;
    return path[at] == '.' ? Fit::nameAndExtension : Fit::longer;
}

} // namespace kivo
