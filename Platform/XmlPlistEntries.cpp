/*
 * Finds the byte ranges of the key/value pairs in a property list's top dictionary without
 * building a tree. Scanner cuts the text into tokens one at a time, nextMarkup skips white space,
 * comments and declarations, and skipElement counts nested start and end tags to jump over a whole
 * element. topDictionary records, for each key, where its key element and its value element begin
 * and end, as offsets into the input.
 */
#include "Platform/XmlPlistEntries.h"

#include <algorithm>
#include <string_view>

namespace kivo::XmlPlistEntries {
namespace {

// One piece of markup or text at a position of the document.
class Scanner {
public:
    // The view points into the caller's bytes, which must outlive the scanner.
    explicit Scanner(std::span<const std::uint8_t> bytes)
        : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

    enum class Kind { startTag, endTag, emptyTag, other, text, end, broken };
    struct Token {
        Kind kind = Kind::end;
        std::string_view name;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    std::size_t position() const { return at_; }

    // At the end it keeps returning an end token without moving. An unterminated comment, CDATA
    // section, instruction or declaration yields broken.
    Token next() {
        const std::size_t begin = at_;
        Token token;
        token.begin = begin;
        if (at_ >= text_.size()) return token;
        if (text_[at_] != '<') {
            const std::size_t open = text_.find('<', at_);
            at_ = open == std::string_view::npos ? text_.size() : open;
            token.kind = Kind::text;
        } else if (text_.substr(at_, 4) == "<!--") {
            token.kind = skipPast("-->") ? Kind::other : Kind::broken;
        } else if (text_.substr(at_, 9) == "<![CDATA[") {
            token.kind = skipPast("]]>") ? Kind::text : Kind::broken;
        } else if (text_.substr(at_, 2) == "<?") {
            token.kind = skipPast("?>") ? Kind::other : Kind::broken;
        } else if (text_.substr(at_, 2) == "<!") {
            token.kind = skipDeclaration() ? Kind::other : Kind::broken;
        } else {
            // tag() builds its own token, so begin and end are set again below.
            token = tag();
        }
        token.begin = begin;
        token.end = at_;
        return token;
    }

    // Comments, instructions and declarations count as blank. A CDATA section is text whose span
    // starts with "<![CDATA[", so it is never blank.
    bool isBlank(const Token& token) const {
        if (token.kind == Kind::other) return true;
        if (token.kind != Kind::text) return false;
        const std::string_view span = text_.substr(token.begin, token.end - token.begin);
        return std::all_of(span.begin(), span.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    }

private:
    bool skipPast(std::string_view close) {
        const std::size_t found = text_.find(close, at_);
        if (found == std::string_view::npos) return false;
        at_ = found + close.size();
        return true;
    }

    // <!DOCTYPE …>, with an internal subset in brackets.
    bool skipDeclaration() {
        // Quotes stop a '>' inside a literal from ending the declaration, and the bracket count
        // does the same inside an internal subset.
        int brackets = 0;
        char quote = 0;
        for (std::size_t i = at_ + 2; i < text_.size(); ++i) {
            const char c = text_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                at_ = i + 1;
                return true;
            }
        }
        return false;
    }

    // The name ends at a blank, '/' or '>'. Quoted attribute values are skipped so a '>' inside
    // them does not end the tag.
    Token tag() {
        Token token;
        const bool closing = at_ + 1 < text_.size() && text_[at_ + 1] == '/';
        const std::size_t nameBegin = at_ + (closing ? 2 : 1);
        std::size_t i = nameBegin;
        while (i < text_.size() && std::string_view(" \t\r\n/>").find(text_[i]) == std::string_view::npos) ++i;
        token.name = text_.substr(nameBegin, i - nameBegin);
        char quote = 0;
        for (; i < text_.size(); ++i) {
            const char c = text_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // An unclosed tag or an empty name, as in "</>", is broken; moving to the end makes every
        // later call return end.
        if (i >= text_.size() || token.name.empty()) {
            token.kind = Kind::broken;
            at_ = text_.size();
            return token;
        }
        // "</key>" is an end tag, "<true/>" an empty tag, and "<key>" a start tag.
        token.kind = closing ? Kind::endTag : text_[i - 1] == '/' ? Kind::emptyTag : Kind::startTag;
        at_ = i + 1;
        return token;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

using Kind = Scanner::Kind;

// The next token that is not white space, a comment or a processing instruction.
Scanner::Token nextMarkup(Scanner& scanner) {
    for (;;) {
        Scanner::Token token = scanner.next();
        if (!scanner.isBlank(token)) return token;
    }
}

// Moves past the element whose start tag was just read; false when it never ends.
bool skipElement(Scanner& scanner) {
    // Starts at depth 1 because the start tag is already read; empty tags and text leave the depth
    // unchanged.
    std::size_t depth = 1;
    while (depth > 0) {
        const Scanner::Token token = scanner.next();
        if (token.kind == Kind::end || token.kind == Kind::broken) return false;
        if (token.kind == Kind::startTag) ++depth;
        if (token.kind == Kind::endTag) --depth;
    }
    return true;
}

} // namespace

std::optional<std::vector<Entry>> topDictionary(std::span<const std::uint8_t> bytes) {
    Scanner scanner(bytes);
    Scanner::Token token = nextMarkup(scanner);
    // The plist wrapper is optional; an XML declaration or DOCTYPE before it is skipped by
    // nextMarkup.
    if (token.kind == Kind::startTag && token.name == "plist") token = nextMarkup(scanner);
    if (token.kind != Kind::startTag || token.name != "dict") return std::nullopt;

    std::vector<Entry> entries;
    token = nextMarkup(scanner);
    // Reading stops at the first token that is not a key start tag, normally </dict>; a nested
    // dictionary or array value is skipped whole.
    while (token.kind == Kind::startTag && token.name == "key") {
        Entry entry;
        entry.keyBegin = token.begin;
        if (!skipElement(scanner)) break;
        // The value range starts empty, right after the key, so a key with no value still gets a
        // valid range.
        entry.keyEnd = entry.valueBegin = entry.valueEnd = scanner.position();
        token = nextMarkup(scanner);
        // A self-closing value such as <true/> takes the range of the tag itself.
        if (token.kind == Kind::emptyTag) {
            entry.valueBegin = token.begin;
            entry.valueEnd = token.end;
            token = nextMarkup(scanner);
        } else if (token.kind == Kind::startTag && token.name != "key") {
            const std::size_t begin = token.begin;
            // A value element that never ends still records its key, with the empty value range,
            // and reading stops there.
            if (!skipElement(scanner)) {
                entries.push_back(entry);
                break;
            }
            entry.valueBegin = begin;
            entry.valueEnd = scanner.position();
            token = nextMarkup(scanner);
        }
        // Otherwise the key has no value, and the token read is the next key or the end.
        entries.push_back(entry);
    }
    // A truncated dictionary still gives the entries read so far; only a missing dict start tag
    // gives none.
    return entries;
}

} // namespace kivo::XmlPlistEntries
