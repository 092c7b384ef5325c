#pragma once
// An absolute URL value: web addresses, deep links and file URLs. Stored in its
// percent-encoded text form; accessors decode. Equality is by that text.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class Url {
public:
    // Parses an absolute URL ("scheme:..."). Fails on text with spaces, control
    // characters, non-ASCII or a malformed scheme or percent escape.
    static std::optional<Url> parse(std::string_view text);
    // A file URL for an absolute path (relative paths are taken from "/"); the path is
    // percent-encoded. A directory URL ends with "/".
    static Url fileURL(std::string_view path, bool isDirectory = false);

    // Characters left as they are by percentEncoded (plus ASCII letters and digits).
    static constexpr std::string_view queryAllowed = "-._~!$&'()*+,;=:@/?";
    static constexpr std::string_view pathAllowed = "-._~!$&'()*+,;=:@/";
    static constexpr std::string_view unreserved = "-._~";
    static std::string percentEncoded(std::string_view text, std::string_view allowed);
    // Decodes %XX escapes; fails on a malformed escape.
    static std::optional<std::string> percentDecoded(std::string_view text);

    const std::string& string() const { return text_; }
    std::string scheme() const;          // lower-cased
    std::string host() const;            // empty when there is none
    std::string encodedHost() const;     // as written: case and percent escapes kept
    std::optional<int> port() const;
    std::string path() const;            // decoded; without the trailing "/" of a directory (but "/" stays "/")
    std::string encodedPath() const;
    std::optional<std::string> query() const;     // still encoded
    std::optional<std::string> fragment() const;
    std::string resourceSpecifier() const;        // all after "scheme:"

    bool isFileURL() const { return scheme() == "file"; }
    bool hasDirectoryPath() const;
    std::vector<std::string> pathComponents() const;  // "/" first for an absolute path
    std::string lastPathComponent() const;
    std::string pathExtension() const;                 // without the dot; empty when none
    Url deletingLastPathComponent() const;
    Url appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    Url deletingPathExtension() const;
    // Resolves "." and ".." segments of the path.
    Url standardized() const;

    friend bool operator==(const Url&, const Url&) = default;

private:
    explicit Url(std::string text) : text_(std::move(text)) {}
    struct Parts {
        std::string_view scheme, authority, path, query, fragment;
        bool hasAuthority = false, hasQuery = false, hasFragment = false;
    };
    Parts split() const;
    Url withPath(std::string_view encodedPath) const;

    std::string text_;
};

} // namespace kivo

template <>
struct std::hash<kivo::Url> {
    std::size_t operator()(const kivo::Url& url) const noexcept { return std::hash<std::string>{}(url.string()); }
};
