/*
 * Maps file name extensions to a fixed set of type identifiers and tests conformance by comparing
 * identifiers. Each constant carries its full ancestor chain, so conforms needs nothing beyond
 * that list. fromFilenameExtension lower-cases the extension and searches a table of
 * blank-separated extension lists in order, returning the type of the first family that lists it.
 */
#include "Platform/UTType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kivo {

// Each ancestor list is flattened: it names every type above, not only the parent. sourceCode
// lists plain-text, text and data, so sourceCode conforms to text with no walk up a chain.
const UTType UTType::pdf{"com.adobe.pdf", {"public.composite-content", "public.data"}};
const UTType UTType::image{"public.image", {"public.data"}};
const UTType UTType::movie{"public.movie", {"public.audiovisual-content", "public.data"}};
const UTType UTType::audio{"public.audio", {"public.audiovisual-content", "public.data"}};
const UTType UTType::archive{"public.archive", {"public.data"}};
const UTType UTType::sourceCode{"public.source-code", {"public.plain-text", "public.text", "public.data"}};
const UTType UTType::text{"public.text", {"public.data"}};
const UTType UTType::compositeContent{"public.composite-content", {"public.data"}};
const UTType UTType::spreadsheet{"public.spreadsheet", {"public.composite-content", "public.data"}};
const UTType UTType::presentation{"public.presentation", {"public.composite-content", "public.data"}};

namespace {

struct Family {
    const UTType* type;
    std::string_view extensions;  // blank-separated, lower case
};

// Which family each extension belongs to. An extension may appear once only.
const std::array<Family, 10> families{{
    {&UTType::pdf, "pdf"},
    {&UTType::image, "png jpg jpeg jpe jfif gif bmp tif tiff webp heic heif avif ico icns svg psd raw cr2 cr3 nef "
                     "arw dng orf rw2 tga xcf jxl jp2 pbm pgm ppm pnm"},
    {&UTType::movie, "mp4 m4v mov avi mkv webm wmv flv mpg mpeg m2ts mts 3gp ogv"},
    {&UTType::audio, "mp3 m4a aac wav aif aiff flac ogg oga opus wma mid midi caf"},
    {&UTType::archive, "zip tar gz tgz bz2 tbz xz txz zst 7z rar cpio ar dmg iso jar deb rpm lz lzma"},
    {&UTType::sourceCode, "c h cc cpp cxx hpp hh hxx m mm swift java kt kts scala go rs py rb pl pm php js mjs "
                          "cjs ts tsx jsx cs fs vb lua r sh bash zsh fish ps1 sql asm s hs ml mli clj ex exs "
                          "erl dart zig nim d f f90 pas groovy cmake make mk qml vue svelte"},
    {&UTType::text, "txt text md markdown rst log csv tsv json xml yaml yml toml ini cfg conf html htm css "
                    "rtf tex srt vtt ics vcf plist"},
    {&UTType::compositeContent, "doc docx odt pages epub"},
    {&UTType::spreadsheet, "xls xlsx ods numbers"},
    {&UTType::presentation, "ppt pptx odp key"},
}};

// Compares whole words only, so "c" matches the word c but not the c inside "cpp". start = end + 1
// steps over the blank; after the last word end equals the size, so the loop stops.
bool listed(std::string_view list, std::string_view word) {
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == word) return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::optional<UTType> UTType::fromFilenameExtension(std::string_view extension) {
    // An extension with a blank could match across words of a list, so it is refused, and an empty
    // one is refused outright.
    if (extension.empty() || extension.find(' ') != std::string_view::npos) return std::nullopt;
    std::string lower(extension);
    // The cast to unsigned char keeps tolower defined for bytes above 0x7F; "JPG" becomes "jpg"
    // and is found under image.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Families are tried in table order and the first match wins, which is why an extension may
    // appear only once.
    for (const auto& family : families)
        if (listed(family.extensions, lower)) return *family.type;
    return std::nullopt;
}

// Conformance goes one way only: sourceCode conforms to text, but text does not conform to
// sourceCode, because text's ancestors name only data.
bool UTType::conforms(const UTType& other) const {
    return other.identifier_ == identifier_ ||
           std::find(ancestors_.begin(), ancestors_.end(), other.identifier_) != ancestors_.end();
}

} // namespace kivo
