/*
 * Splits and folds search text, with a byte-level path for pure ASCII input and ICU for everything
 * else. folded, characters and wordsOfFolded each test isAscii first. Only non-ASCII text reaches
 * boundaries, which runs one per-thread ICU character break iterator over the caller's UTF-8
 * bytes. The views that characters returns point into the caller's text, so that text must outlive
 * them.
 */
#include "KivoClipboard/SearchText.h"

#include "Platform/Text.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace kivo::SearchText {
namespace {

// Only called on text already known to be ASCII, so bytes at or above 0x80 never reach it.
bool isAsciiWordByte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Digits of other scripts count as well, because any numeric type qualifies, not only decimal
// digits.
bool isLetterOrNumber(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Creating a break iterator costs far more than using one, and terms are segmented one by one.
icu::BreakIterator* characterBreaks() {
    // Each thread gets its own iterator, made on that thread's first call. An iterator holds a
    // position in its text, so one must not serve two threads at once. If creation fails, the
    // pointer stays null for the life of the thread.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    return iterator.get();
}

// Byte offsets of the character boundaries of UTF-8 text, from 0 to its size.
std::vector<std::size_t> boundaries(std::string_view text) {
    std::vector<std::size_t> out;
    icu::BreakIterator* it = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    // With no iterator, utext stays null and the byte fallback below runs.
    UText* utext = it ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status) : nullptr;
    if (!utext || U_FAILURE(status)) {
        // Every byte offset becomes a boundary, so each byte is its own character: a two-byte "é"
        // gives 0, 1, 2.
        for (std::size_t i = 0; i <= text.size(); ++i) out.push_back(i);  // bytes, rather than nothing
        if (utext) utext_close(utext);
        return out;
    }
    it->setText(utext, status);
    // first() gives 0 and the last boundary is the text's size, so "ab" gives 0, 1, 2. Empty text
    // gives just {0}, which yields no characters.
    for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) out.push_back(static_cast<std::size_t>(b));
    // The iterator keeps a pointer to the UText; give it an empty text before this one goes away.
    it->setText(icu::UnicodeString());
    utext_close(utext);
    return out;
}

// An ill-formed sequence decodes as U+FFFD, which is neither alphabetic nor numeric, so that
// character ends a word.
char32_t firstScalar(std::string_view text) {
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

} // namespace

// Empty text counts as ASCII.
bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// ASCII has no diacritics, so lowercasing A–Z is the whole fold on that path.
std::string folded(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    return text::foldedIgnoringDiacritics(text);
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    if (isAscii(text)) {
        // CR LF is one character; nothing else in ASCII joins.
        for (std::size_t i = 0; i < text.size(); ++i) {
            // "a\r\nb" gives "a", "\r\n", "b". The increment below skips the LF of a CR LF pair,
            // while a lone CR or LF stays one character.
            const std::size_t length = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            out.push_back(text.substr(i, length));
            i += length - 1;
        }
        return out;
    }
    const auto b = boundaries(text);
    // Each pair of adjacent boundaries is one character.
    for (std::size_t i = 0; i + 1 < b.size(); ++i) out.push_back(text.substr(b[i], b[i + 1] - b[i]));
    return out;
}

std::size_t characterCount(std::string_view text) { return characters(text).size(); }

// On ASCII, "foo-bar 42" gives foo, bar, 42. On other text a whole grapheme joins the word when
// its first scalar is a letter or number, so combining marks after a letter stay inside the word.
std::vector<std::string> wordsOfFolded(std::string_view text) {
    std::vector<std::string> out;
    if (isAscii(text)) {
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && !isAsciiWordByte(static_cast<unsigned char>(text[i]))) ++i;
            const std::size_t start = i;
            while (i < text.size() && isAsciiWordByte(static_cast<unsigned char>(text[i]))) ++i;
            if (i > start) out.emplace_back(text.substr(start, i - start));
        }
        return out;
    }
    const auto b = boundaries(text);
    std::string word;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        const std::string_view character = text.substr(b[i], b[i + 1] - b[i]);
        if (isLetterOrNumber(firstScalar(character))) {
            word += character;
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            // A moved-from string has an unspecified value; clearing it starts the next word
            // empty.
            word.clear();
        }
    }
    // A word running to the end of the text has no separator after it to push it out.
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

bool isWordScalar(char32_t c) {
    // Below U+0080 this matches isAsciiWordByte; above it, the same rule wordsOfFolded uses.
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return isLetterOrNumber(c);
}

} // namespace kivo::SearchText
