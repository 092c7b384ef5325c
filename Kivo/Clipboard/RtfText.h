#pragma once
// The plain text of an RTF document, as a rich-text editor would show it without formatting:
// destinations such as font tables, pictures and document info are dropped.
#include <string>
#include <string_view>

namespace kivo {

struct RtfText {
    RtfText() = delete;
    // Nothing recognisable as RTF gives the empty string.
    static std::string plain(std::string_view rtf);
};

} // namespace kivo
