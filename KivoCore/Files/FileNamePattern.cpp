#include "KivoCore/Files/FileNamePattern.h"

#include "Platform/Text.h"

#include <unicode/uchar.h>

namespace kivo {

namespace {

constexpr std::u32string_view special = U"\\*?[]{}";

} // namespace

FileNamePattern::FileNamePattern(std::string_view form) {
    for (char32_t scalar : text::toScalars(form)) {
        const std::string one = text::fromScalars(std::u32string(1, scalar));
        const std::string lower = text::lowercased(one);
        // The one-scalar case forms that lower-case like the scalar itself: only those can
        // make a name that compares equal. A form of another length ("\u00df" of "\u1e9e") is
        // left out: no run of byte classes takes both.
        std::string variants;
        const auto code = static_cast<UChar32>(scalar);
        for (const UChar32 mapped : {u_tolower(code), u_toupper(code), u_totitle(code), code}) {
            const std::string candidate = text::fromScalars(std::u32string(1, static_cast<char32_t>(mapped)));
            if (candidate.size() == one.size() && variants.find(candidate) == std::string::npos &&
                text::lowercased(candidate) == lower)
                variants += candidate;
        }
        if (variants.size() > one.size()) {
            for (std::size_t i = 0; i < one.size(); ++i) pieces_.push_back({variants, true});
        } else {
            pieces_.push_back({one, false});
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
