#include "Platform/Linux/X11/ClipboardMimeTypes.h"

#include "Platform/PasteboardTypes.h"
#include "Platform/Text.h"
#include "Platform/Url.h"

#include <algorithm>
#include <array>

namespace kivo {
namespace {

namespace type = pasteboardType;

struct Mapping {
    std::string_view mime;
    std::string_view type;
};

// Read in this order; the first MIME type of an identifier wins.
constexpr std::array<Mapping, 16> direct{{
    {"text/plain;charset=utf-8", type::plainText},
    {"UTF8_STRING", type::plainText},
    {"text/plain", type::plainText},
    {"text/rtf", type::rtf},
    {"application/rtf", type::rtf},
    {"text/html", type::html},
    {"image/png", type::png},
    {"image/tiff", type::tiff},
    {"image/jpeg", type::jpeg},
    {"image/heic", type::heic},
    {"application/x-kivo-clipboard-write", type::ownWrite},
    {"x-kde-passwordManagerHint", type::concealed},
    {"text/x-moz-url", type::url},
    {"text/uri-list", type::fileURL},
    // The page a browser copied from: Firefox's, then Chromium's.
    {"text/x-moz-url-priv", type::sourcePage},
    {"chromium/x-source-url", type::sourcePage},
}};
constexpr std::string_view gnomeFiles = "x-special/gnome-copied-files";

// A file manager's copy is one list of URLs however many files it names: the list is held to the
// copy's budget, not to the budget of one text.
bool isFileList(std::string_view mimeType) { return mimeType == "text/uri-list" || mimeType == gnomeFiles; }

// How many files a list of them names; 0 when one of its lines names something else. Counted over
// the whole list the owner offered, before the reader cuts it.
std::uint64_t filesNamed(std::string_view mimeType, const Bytes& data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::uint64_t count = 0;
    bool first = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const bool verb = first && mimeType == gnomeFiles && (line == "copy" || line == "cut");
        first = false;
        if (verb) continue;
        if (!line.starts_with("file:")) return 0;
        ++count;
    }
    return count;
}

std::optional<std::string_view> typeOf(std::string_view mimeType) {
    for (const auto& mapping : direct)
        if (mapping.mime == mimeType) return mapping.type;
    return std::nullopt;
}

std::vector<std::string> uriLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() != '#') lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Firefox and a few others write HTML and their URL types as UTF-16.
std::string utf8Of(const Bytes& data, bool utf16) {
    const bool bom = data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    if (!utf16 && !bom) return stringOf(data);
    std::u16string units;
    for (std::size_t i = bom ? 2 : 0; i + 1 < data.size(); i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text::fromUtf16(units);
}

} // namespace

bool ClipboardMimeTypes::isCandidate(std::string_view mimeType) {
    return mimeType == gnomeFiles || std::ranges::any_of(direct, [mimeType](const Mapping& m) { return m.mime == mimeType; });
}

std::size_t ClipboardMimeTypes::cap(std::string_view mimeType) {
    if (mimeType.starts_with("image/") || isFileList(mimeType)) return pasteboardBudget::copy + 1;
    return pasteboardBudget::representation + 1;
}

std::optional<std::vector<ClipboardReaderFrame::Format>> ClipboardMimeTypes::read(
    const std::vector<std::string>& offered, const std::function<std::optional<Bytes>(const std::string&)>& fetch) {
    std::vector<ClipboardReaderFrame::Format> kept;
    std::size_t images = 0;
    std::size_t lists = 0;
    for (const auto& mime : offered) {
        if (!isCandidate(mime)) continue;
        const bool image = mime.starts_with("image/");
        const bool list = isFileList(mime);
        // Both lists name the same files: after one too large to keep, the other is not asked for.
        if (list && lists > static_cast<std::size_t>(pasteboardBudget::copy)) continue;
        const std::size_t room = image ? pasteboardBudget::copy + 1 - images
                                 : list ? pasteboardBudget::copy + 1 - lists
                                        : cap(mime);
        auto data = fetch(mime);
        if (!data) return std::nullopt;
        // A second list that does not fit beside the first is left out whole, never cut: a cut
        // list would read as a shorter one.
        if (list && lists > 0 && data->size() > room) continue;
        if (list) lists += std::min(data->size(), room);
        ClipboardReaderFrame::Format format;
        format.mimeType = mime;
        // A format that fills its room is turned down: the user is told how large the owner offered it.
        if (data->size() >= room) {
            format.offeredBytes = data->size();
            if (list) format.offeredFiles = filesNamed(mime, *data);
        }
        if (data->size() > room) {
            data->resize(room);
            data->shrink_to_fit();
        }
        if (image) images += data->size();
        format.data = std::move(*data);
        kept.push_back(std::move(format));
        if (images > pasteboardBudget::copy) break;
    }
    return kept;
}

std::vector<PasteboardItem> ClipboardMimeTypes::items(const std::vector<ClipboardReaderFrame::Format>& formats) {
    auto find = [&formats](std::string_view mime) -> const Bytes* {
        for (const auto& format : formats)
            if (format.mimeType == mime) return &format.data;
        return nullptr;
    };
    for (auto list : {std::string_view("text/uri-list"), gnomeFiles})
        if (const Bytes* data = find(list); data && data->size() >= cap(list)) return {};
    PasteboardItem first;
    std::vector<std::string> files;
    for (const auto& mapping : direct) {
        const Bytes* data = find(mapping.mime);
        if (!data || first.declares(mapping.type)) continue;
        if (mapping.type == type::fileURL) {
            const auto lines = uriLines(stringOf(*data));
            if (lines.empty()) continue;
            const bool allFiles = std::ranges::all_of(lines, [](const std::string& line) {
                const auto url = Url::parse(line);
                return url && url->isFileURL();
            });
            if (allFiles) files = lines;
            else if (!first.declares(type::url)) first.setString(std::string(type::url), lines.front());
        } else if (mapping.type == type::url || mapping.type == type::sourcePage) {
            // Firefox writes UTF-16 without a byte order mark, Chromium UTF-8; an address starts with an
            // ASCII letter, so a zero second byte tells them apart.
            const bool utf16 = data->size() >= 2 && (*data)[1] == 0;
            const auto lines = uriLines(utf8Of(*data, utf16));
            if (!lines.empty()) first.setString(std::string(mapping.type), lines.front());
        } else if (mapping.type == type::html) {
            first.setString(std::string(type::html), utf8Of(*data, false));
        } else {
            first.setData(std::string(mapping.type), *data);
        }
    }
    if (files.empty())
        if (const Bytes* data = find(gnomeFiles)) {
            auto lines = uriLines(stringOf(*data));
            if (!lines.empty() && (lines.front() == "copy" || lines.front() == "cut")) lines.erase(lines.begin());
            if (!lines.empty() && std::ranges::all_of(lines, [](const std::string& l) {
                    const auto url = Url::parse(l);
                    return url && url->isFileURL();
                }))
                files = lines;
        }
    if (files.empty()) {
        if (first.representations.empty()) return {};
        return {first};
    }
    // One item per file; what describes the whole copy goes with each of them.
    std::vector<PasteboardItem> items;
    for (std::size_t i = 0; i < files.size(); ++i) {
        PasteboardItem item = i == 0 ? first : PasteboardItem{};
        item.setString(std::string(type::fileURL), files[i]);
        for (auto marker : {type::ownWrite, type::concealed})
            if (auto value = first.data(marker); value && i > 0) item.setData(std::string(marker), *value);
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<PasteboardOversize> ClipboardMimeTypes::oversized(const std::vector<ClipboardReaderFrame::Format>& formats,
                                                                const std::vector<PasteboardItem>& items) {
    using Kind = PasteboardOversize::Kind;
    const auto offered = [](const ClipboardReaderFrame::Format& format) {
        return static_cast<std::int64_t>(format.offeredBytes != 0 ? format.offeredBytes : format.data.size());
    };
    // A secret or our own write is never recorded, whatever its size: there is nothing to explain.
    for (const auto& format : formats)
        if (format.mimeType == passwordHint || format.mimeType == ownWrite) return std::nullopt;
    for (const auto& format : formats) {
        if (!isFileList(format.mimeType) || format.data.size() < cap(format.mimeType)) continue;
        if (format.offeredFiles == 0) return std::nullopt;  // no list of files, and no copy at all
        return PasteboardOversize{Kind::files, offered(format), pasteboardBudget::copy,
                                  static_cast<std::int64_t>(format.offeredFiles)};
    }
    // Otherwise the copy is the one item items() made: its images, or else its text. A list of files
    // within its budget is never too large.
    if (items.size() != 1 || items.front().declares(type::fileURL)) return std::nullopt;
    std::optional<std::int64_t> images;
    std::int64_t largestText = 0;
    for (const auto& format : formats) {
        if (format.mimeType.starts_with("image/")) {
            images = images.value_or(0) + offered(format);
        } else if (const auto t = typeOf(format.mimeType); t == type::plainText || t == type::rtf || t == type::html) {
            // The history holds each of these whole or not at all; the URL types give only their first line.
            largestText = std::max(largestText, offered(format));
        }
    }
    if (images) {
        if (*images <= pasteboardBudget::copy) return std::nullopt;
        return PasteboardOversize{Kind::image, *images, pasteboardBudget::copy};
    }
    if (largestText <= pasteboardBudget::representation) return std::nullopt;
    return PasteboardOversize{Kind::text, largestText, pasteboardBudget::representation};
}

std::vector<ClipboardReaderFrame::Format> ClipboardMimeTypes::formats(const std::vector<PasteboardItem>& items) {
    std::vector<ClipboardReaderFrame::Format> result;
    auto offer = [&result](std::string_view mime, Bytes data) {
        for (auto& format : result)
            if (format.mimeType == mime) return;
        result.push_back({std::string(mime), std::move(data)});
    };
    std::string uris;
    for (const auto& item : items)
        if (auto url = item.string(type::fileURL)) uris += *url + "\r\n";
    if (!uris.empty()) {
        offer("text/uri-list", bytesOf(uris));
        std::string gnome = "copy";
        std::string paths;
        for (const auto& item : items)
            if (auto url = item.string(type::fileURL)) {
                gnome += "\n" + *url;
                if (auto parsed = Url::parse(*url)) paths += (paths.empty() ? "" : "\n") + parsed->path();
            }
        offer(gnomeFiles, bytesOf(gnome));
        offer("text/plain;charset=utf-8", bytesOf(paths));
    }
    // The desktop has one item per clipboard; later items only add their files.
    if (!items.empty())
        for (const auto& representation : items.front().representations) {
            const auto& t = representation.type;
            if (t == type::plainText) {
                offer("text/plain;charset=utf-8", representation.data);
                offer("text/plain", representation.data);
                offer("UTF8_STRING", representation.data);
            } else if (t == type::url) {
                offer("text/uri-list", representation.data);
                if (!items.front().declares(type::plainText)) offer("text/plain;charset=utf-8", representation.data);
            } else if (t == type::rtf) {
                offer("text/rtf", representation.data);
            } else if (t == type::html) {
                offer("text/html", representation.data);
            } else if (t == type::ownWrite) {
                offer(ownWrite, representation.data);
            } else {
                for (const auto& mapping : direct)
                    if (mapping.type == t && t != type::fileURL && t != type::sourcePage) {
                        offer(mapping.mime, representation.data);
                        break;
                    }
            }
        }
    return result;
}

} // namespace kivo
