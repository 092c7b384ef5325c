/*
 * Keeps a URL as its percent-encoded text and derives each part on demand. split cuts the text at
 * the first colon, then at the first '#', then at the first '?', then takes an optional "//"
 * authority, giving views into text_ that each accessor lowers, decodes or parses. parse checks
 * the characters, scheme and escapes before building a Url. The path operations rebuild the text
 * through withPath, which keeps scheme, authority, query and fragment as written.
 * normalizeSegments serves standardized, and PathPieces splits paths for it and for
 * pathComponents.
 */
#include "Platform/Url.h"

#include "Platform/PathPieces.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kivo {
namespace {

// ASCII only, whatever the process locale says.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Gives -1 for a character that is not a hex digit; callers test for a negative result.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Refuses space, control characters, DEL and bytes above 0x7F, plus the characters listed that
// must be escaped in a URL.
bool validUrlCharacter(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    return std::string_view("<>\"{}|\\^`").find(c) == std::string_view::npos;
}

// Resolves segments on a stack: "/a/./b/../c/" keeps a and c and gives "/a/c/"; "/a/b/.." gives
// "/a/"; an absolute "/.." gives "/".
std::string normalizeSegments(std::string_view path) {
    if (path.empty()) return {};
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> out;
    bool trailingSlash = path.back() == '/';
    const PathPieces pieces(path);
    for (auto piece = pieces.begin(); piece != pieces.end(); ++piece) {
        const std::string_view seg = *piece;
        if (seg == "..") {
            // ".." pops the segment before it, except another ".." it cannot cancel; with nothing
            // to pop it is kept in a relative path ("../x" stays) and dropped at the root of an
            // absolute one.
            if (!out.empty() && out.back() != "..") out.pop_back();
            else if (!absolute) out.push_back(seg);
            // A path ending in ".." or "." names a directory, so the result keeps a trailing
            // slash.
            if (piece.last()) trailingSlash = true;
        } else if (seg == ".") {
            if (piece.last()) trailingSlash = true;
        } else {
            out.push_back(seg);
        }
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i) result += '/';
        result += out[i];
    }
    // With no segments left the result is just "/" or empty, never "//".
    if (trailingSlash && !out.empty()) result += '/';
    return result;
}

} // namespace

// The scheme must start with a letter and hold only letters, digits, '+', '-' and '.': "1http:x"
// and ":x" are refused.
std::optional<Url> Url::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    if (!isAlnum(text[0]) || (text[0] >= '0' && text[0] <= '9')) return std::nullopt;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!isAlnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Refuses the text as soon as a '#' has another '#' after it, so at most one fragment
        // marker gets through.
        if (c == '#' && text.find('#', i + 1) != std::string_view::npos) return std::nullopt;
        if (!validUrlCharacter(c) && c != '#') return std::nullopt;
        if (c == '%') {
            // A '%' needs two hex digits after it: "a:%4" and "a:%G1" are refused.
            if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) return std::nullopt;
        }
    }
    Url url{std::string(text)};
    if (url.split().hasAuthority && url.port() == std::nullopt) {
        // A port that is present but not a number makes the URL invalid.
        auto authority = url.split().authority;
        auto at = authority.rfind('@');
        auto hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
        auto bracket = hostPort.rfind(']');
        auto portColon = hostPort.rfind(':');
        if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket) &&
            portColon + 1 < hostPort.size())
            return std::nullopt;
    }
    return url;
}

Url Url::fileURL(std::string_view path, bool isDirectory) {
    std::string absolute;
    if (path.empty() || path.front() != '/') absolute = "/";
    absolute.append(path);
    if (isDirectory && absolute.back() != '/') absolute += '/';
    std::string text = "file://";
    text.append(percentEncoded(absolute, pathAllowed));
    return Url(std::move(text));
}

// Works byte by byte with upper-case hex, so a two-byte UTF-8 character becomes two escapes, e.g.
// "é" becomes "%C3%A9".
std::string Url::percentEncoded(std::string_view text, std::string_view allowed) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isAlnum(c) || allowed.find(c) != std::string_view::npos) {
            out += c;
        } else {
            auto u = static_cast<unsigned char>(c);
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

// Escapes may decode to any byte, including '/' from "%2F", so a decoded path can hold slashes
// that were not separators.
std::optional<std::string> Url::percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexValue(text[i + 1]);
        int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

Url::Parts Url::split() const {
    Parts p;
    std::string_view t = text_;
    auto colon = t.find(':');
    p.scheme = t.substr(0, colon);
    std::string_view rest = t.substr(colon + 1);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        p.hasFragment = true;
        p.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (auto q = rest.find('?'); q != std::string_view::npos) {
        p.hasQuery = true;
        p.query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    if (rest.starts_with("//")) {
        p.hasAuthority = true;
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        p.authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    p.path = rest;
    return p;
}

std::string Url::scheme() const {
    std::string s(split().scheme);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Url::host() const {
    auto authority = split().authority;
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        return std::string(authority.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    std::string h(authority.substr(0, authority.find(':')));
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return percentDecoded(h).value_or(h);
}

std::string Url::encodedHost() const {
    auto authority = split().authority;
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.starts_with('[')) return std::string(authority.substr(0, authority.find(']') + 1));
    return std::string(authority.substr(0, authority.find(':')));
}

// The port is what follows the last colon after any ']'. It must be all digits and within
// 0..65535: "h:080" gives 80, while "h:" and "h:99999" give none.
std::optional<int> Url::port() const {
    auto authority = split().authority;
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    auto bracket = authority.rfind(']');
    auto colon = authority.rfind(':');
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket)) return std::nullopt;
    auto digits = authority.substr(colon + 1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || value < 0 || value > 65535) return std::nullopt;
    return value;
}

std::string Url::encodedPath() const { return std::string(split().path); }

// "/a/b/" gives "/a/b", while "/" stays "/"; a path with a malformed escape is returned still
// encoded.
std::string Url::path() const {
    std::string encoded = encodedPath();
    if (encoded.size() > 1 && encoded.back() == '/') encoded.pop_back();
    return percentDecoded(encoded).value_or(encoded);
}

std::optional<std::string> Url::query() const {
    auto p = split();
    if (!p.hasQuery) return std::nullopt;
    return std::string(p.query);
}

std::optional<std::string> Url::fragment() const {
    auto p = split();
    if (!p.hasFragment) return std::nullopt;
    return std::string(p.fragment);
}

std::string Url::resourceSpecifier() const { return text_.substr(text_.find(':') + 1); }

bool Url::hasDirectoryPath() const {
    auto p = split().path;
    return !p.empty() && p.back() == '/';
}

std::vector<std::string> Url::pathComponents() const {
    std::vector<std::string> out;
    std::string p = path();
    if (p.starts_with('/')) out.emplace_back("/");
    for (const std::string_view piece : PathPieces(p)) out.emplace_back(piece);
    return out;
}

std::string Url::lastPathComponent() const {
    auto components = pathComponents();
    return components.empty() ? std::string() : components.back();
}

// "a.tar.gz" gives "gz"; ".profile" and "name." give none, because a leading or final dot is not
// an extension.
std::string Url::pathExtension() const {
    std::string last = lastPathComponent();
    auto dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return {};
    return last.substr(dot + 1);
}

// The path goes in as given, so when there is an authority it needs a leading '/' to stay apart
// from the host.
Url Url::withPath(std::string_view encodedPath) const {
    auto p = split();
    std::string out(p.scheme);
    out += ':';
    if (p.hasAuthority) {
        out += "//";
        out += p.authority;
    }
    out += encodedPath;
    if (p.hasQuery) {
        out += '?';
        out += p.query;
    }
    if (p.hasFragment) {
        out += '#';
        out += p.fragment;
    }
    return Url(std::move(out));
}

// "/a/b/" gives "/a/", "/a" gives "/", a relative "a" with no slash gives an empty path, and "/"
// gives "/..".
Url Url::deletingLastPathComponent() const {
    std::string p = encodedPath();
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return withPath("");
    if (p == "/") return withPath("/..");
    return withPath(p.substr(0, slash + 1));
}

// A separator is added only when the path does not already end in one: "/a" plus "b c" gives
// "/a/b%20c", and "/a/" plus "b" gives "/a/b".
Url Url::appendingPathComponent(std::string_view component, bool isDirectory) const {
    std::string p = encodedPath();
    if (p.empty() || p.back() != '/') p += '/';
    p += percentEncoded(component, pathAllowed);
    if (isDirectory && (p.empty() || p.back() != '/')) p += '/';
    return withPath(p);
}

Url Url::deletingPathExtension() const {
    std::string ext = pathExtension();
    if (ext.empty()) return *this;
    const std::string p = encodedPath();
    // The extension was read from the decoded path, so count it off in decoded bytes: each
    // escape is one byte, and a path that does not decode was read as it stands.
    const bool decodes = percentDecoded(p).has_value();
    // starts holds the offset where each decoded byte begins. For "/x/file%2Etxt" the escape "%2E"
    // is a single entry at offset 7.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < p.size(); i += (decodes && p[i] == '%') ? 3 : 1) starts.push_back(i);
    auto decoded = [&](std::size_t from, std::size_t to) {
        std::string_view spelling = std::string_view(p).substr(from, to - from);
        return decodes ? percentDecoded(spelling).value_or("") : std::string(spelling);
    };
    // The last component ends before any trailing slashes, escaped or not.
    std::size_t end = starts.size();
    while (end > 0 && decoded(starts[end - 1], end < starts.size() ? starts[end] : p.size()) == "/") --end;
    // Too few bytes before the trailing slashes to hold a dot and the extension.
    if (end < ext.size() + 1) return *this;
    // Tracing "/x/file%2Etxt" with ext "txt": end is 11, cut is starts[7], which is 7, and kept is
    // 13. The bytes between decode to ".txt", so the result is "/x/file".
    const std::size_t cut = starts[end - ext.size() - 1];
    const std::size_t kept = end < starts.size() ? starts[end] : p.size();
    // The removed text must decode to exactly "." plus the extension; otherwise the URL comes back
    // unchanged.
    if (decoded(cut, kept) != "." + ext) return *this;
    return withPath(p.substr(0, cut) + p.substr(kept));
}

Url Url::standardized() const { return withPath(normalizeSegments(encodedPath())); }

} // namespace kivo
