#include "Platform/Text.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace kivo::text {

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    if (static_cast<std::size_t>(length) != bytes.size()) return false;
    for (std::int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(data, offset, length, c);
        if (c < 0) return false;
    }
    return true;
}

namespace {

icu::UnicodeString toIcu(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toStd(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string normalize(std::string_view utf8, const icu::Normalizer2* (*instance)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    if (U_FAILURE(status)) return std::string(utf8);
    icu::UnicodeString result = normalizer->normalize(toIcu(utf8), status);
    if (U_FAILURE(status)) return std::string(utf8);
    return toStd(result);
}

} // namespace

std::u32string toScalars(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::string fromScalars(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (char32_t c : scalars) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
        uint8_t buffer[4];
        int32_t n = 0;
        UBool error = false;
        U8_APPEND(buffer, n, 4, static_cast<UChar32>(c), error);
        (void)error;
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    }
    return out;
}

std::u16string toUtf16(std::string_view utf8) {
    icu::UnicodeString s = toIcu(utf8);
    return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

std::string fromUtf16(std::u16string_view utf16) {
    return toStd(icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())));
}

std::string lowercased(std::string_view utf8) { return toStd(toIcu(utf8).toLower(icu::Locale::getRoot())); }
std::string uppercased(std::string_view utf8) { return toStd(toIcu(utf8).toUpper(icu::Locale::getRoot())); }
std::string folded(std::string_view utf8) { return toStd(toIcu(utf8).foldCase()); }

std::string foldedIgnoringDiacritics(std::string_view utf8) {
    std::string decomposed = normalize(utf8, icu::Normalizer2::getNFKDInstance);
    std::u32string kept;
    for (char32_t c : toScalars(decomposed)) {
        if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GENERAL_CATEGORY_MASK) & U_GC_M_MASK) continue;
        kept.push_back(c);
    }
    return folded(nfc(fromScalars(kept)));
}

std::string nfc(std::string_view utf8) { return normalize(utf8, icu::Normalizer2::getNFCInstance); }
std::string nfd(std::string_view utf8) { return normalize(utf8, icu::Normalizer2::getNFDInstance); }

namespace {

bool isAscii(std::string_view utf8) {
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Making a break iterator loads and parses its rules, which costs far more than splitting a title,
// so each thread keeps one and hands it new text.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return iterator.get();
}

// Calls `visit` with each user-perceived character in order until it returns false. In ASCII
// every byte is a character but CR LF, which is one.
template <typename Visit>
void forEachGrapheme(std::string_view utf8, Visit&& visit) {
    if (isAscii(utf8)) {
        for (std::size_t i = 0; i < utf8.size();) {
            const std::size_t length = utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 2 : 1;
            if (!visit(utf8.substr(i, length))) return;
            i += length;
        }
        return;
    }
    icu::BreakIterator* it = characterIterator();
    if (!it) return;
    const icu::UnicodeString s = toIcu(utf8);
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        if (!visit(toStd(icu::UnicodeString(s, start, end - start)))) break;
    }
    // The iterator refers to the text; leave it on nothing rather than on a destroyed string.
    it->setText(icu::UnicodeString());
}

} // namespace

std::vector<std::string> graphemes(std::string_view utf8) {
    std::vector<std::string> out;
    forEachGrapheme(utf8, [&](std::string_view g) {
        out.emplace_back(g);
        return true;
    });
    return out;
}

std::size_t graphemeCount(std::string_view utf8) {
    std::size_t count = 0;
    forEachGrapheme(utf8, [&](std::string_view) {
        ++count;
        return true;
    });
    return count;
}

std::string prefixGraphemes(std::string_view utf8, std::size_t count) {
    std::string out;
    if (count == 0) return out;
    forEachGrapheme(utf8, [&](std::string_view g) {
        out += g;
        return --count > 0;
    });
    return out;
}

std::vector<std::string> whitespaceSeparated(std::string_view utf8) {
    std::vector<std::string> result;
    std::string current;
    for (auto& character : graphemes(utf8)) {
        if (isWhitespace(toScalars(character).front())) {
            if (!current.empty()) result.push_back(std::move(current));
            current.clear();
        } else {
            current += character;
        }
    }
    if (!current.empty()) result.push_back(std::move(current));
    return result;
}

std::vector<std::string> words(std::string_view utf8) {
    std::vector<std::string> out;
    icu::UnicodeString s = toIcu(utf8);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return out;
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        if (it->getRuleStatus() == UBRK_WORD_NONE) continue;
        out.push_back(toStd(icu::UnicodeString(s, start, end - start)));
    }
    return out;
}

bool isLetter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }
bool isNumber(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GENERAL_CATEGORY_MASK) & U_GC_N_MASK;
}
bool isWhitespace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::string trimmed(std::string_view utf8) {
    std::u32string s = toScalars(utf8);
    std::size_t b = 0, e = s.size();
    while (b < e && isWhitespace(s[b])) ++b;
    while (e > b && isWhitespace(s[e - 1])) --e;
    return fromScalars(std::u32string_view(s).substr(b, e - b));
}

} // namespace kivo::text
