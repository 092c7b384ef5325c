#include "Kivo/Clipboard/RtfText.h"

#include "Platform/Text.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace kivo {
namespace {

// A matching control word suppresses its group, and groups nested inside inherit the flag.
constexpr std::array<std::string_view, 14> skippedDestinations{
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer",
    "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata"};

void appendScalar(std::string& out, char32_t c) { out += text::fromScalars(std::u32string_view(&c, 1)); }

} // namespace

std::string RtfText::plain(std::string_view rtf) {
    if (!rtf.starts_with("{\\rtf")) return {};
    std::string out;
    struct Group {
        bool skipped = false;
        int unicodeSkip = 1;
    };
    // The bottom group is never popped, so extra closing braces cannot empty the stack.
    std::vector<Group> groups{Group{}};
    int pendingSkip = 0;  // fallback characters still to drop after a \u
    long highSurrogate = 0;
    std::size_t i = 0;
    // Nesting deeper than this is no document anyone writes; stop rather than grow without bound.
    constexpr std::size_t deepest = 256;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            // Parsing stops at this depth and returns the text gathered so far.
            if (groups.size() >= deepest) break;
            groups.push_back(groups.back());
            ++i;
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1) groups.pop_back();
            ++i;
            continue;
        }
        Group& group = groups.back();
        if (c == '\\') {
            if (i + 1 >= rtf.size()) break;
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                // An escaped literal uses up one pending fallback character, as a plain character
                // does.
                if (pendingSkip > 0) --pendingSkip;
                else if (!group.skipped) out += next;
                i += 2;
                continue;
            }
            if (next == '*') {  // an optional destination we do not know
                group.skipped = true;
                i += 2;
                continue;
            }
            if (next == '\'') {  // a byte of the document's code page, read as Latin-1
                // Two hex digits must follow. For example, \'e9 gives U+00E9. With fewer left, i
                // moves past the end and the loop ends.
                if (i + 3 < rtf.size()) {
                    const std::string hex(rtf.substr(i + 2, 2));
                    const auto value = static_cast<char32_t>(std::strtoul(hex.c_str(), nullptr, 16));
                    if (pendingSkip > 0) --pendingSkip;
                    else if (!group.skipped) appendScalar(out, value);
                }
                i += 4;
                continue;
            }
            // Among control symbols, only \~ writes anything, a no-break space, and it does not
            // use up a pending fallback.
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                if (next == '~' && !group.skipped) out += "\u00A0";
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
            const std::string_view word = rtf.substr(i + 1, j - i - 1);
            std::size_t k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
                ++k;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
            }
            const std::string parameter(rtf.substr(j, k - j));
            const long number = parameter.empty() ? 0 : std::strtol(parameter.c_str(), nullptr, 10);
            if (k < rtf.size() && rtf[k] == ' ') ++k;  // the delimiter belongs to the control word
            i = k;
            for (auto skipped : skippedDestinations)
                if (word == skipped) group.skipped = true;
            if (group.skipped) continue;
            if (word == "par" || word == "line") out += '\n';
            else if (word == "tab") out += '\t';
            else if (word == "uc") group.unicodeSkip = static_cast<int>(number);
            else if (word == "u") {
                // Negative parameters are signed 16-bit units: -4064 + 65536 = 61472.
                const long unit = number < 0 ? number + 65536 : number;
                if (unit >= 0xD800 && unit < 0xDC00) {
                    highSurrogate = unit;
                } else if (unit >= 0xDC00 && unit < 0xE000) {
                    // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200
                    // = 0x1F600. A low surrogate with no high one before it is dropped.
                    if (highSurrogate) appendScalar(out, static_cast<char32_t>(0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00)));
                    highSurrogate = 0;
                } else if (unit > 0 && unit < 0x10000) {
                    appendScalar(out, static_cast<char32_t>(unit));
                }
                pendingSkip = group.unicodeSkip;
            }
            continue;
        }
        // Raw line breaks in RTF are not text; only \par and \line produce newlines.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (pendingSkip > 0) --pendingSkip;
        else if (!group.skipped) out += c;
        ++i;
    }
    return out;
}

} // namespace kivo
