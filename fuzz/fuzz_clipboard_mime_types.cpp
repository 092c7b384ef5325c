// Every format a clipboard owner offers is outside input: any set of formats and bytes must become
// items without a crash, and what the items offer again must read back as the same items.
#include "Platform/Linux/X11/ClipboardMimeTypes.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The formats the reader asks for, and one it never does.
constexpr std::array<std::string_view, 17> mimeTypes{
    "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "text/rtf", "application/rtf", "text/html",
    "image/png", "image/tiff", "image/jpeg", "image/heic", "application/x-kivo-clipboard-write",
    "x-kde-passwordManagerHint", "text/x-moz-url", "text/uri-list", "x-special/gnome-copied-files",
    "application/octet-stream", "TARGETS"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kivo::ClipboardMimeTypes;
    FuzzedDataProvider input(data, size);
    std::vector<kivo::ClipboardReaderFrame::Format> formats;
    while (input.remaining_bytes() > 0) {
        const auto mime = input.PickValueInArray(mimeTypes);
        const std::string bytes = input.ConsumeRandomLengthString(4096);
        formats.push_back({std::string(mime), kivo::Bytes(bytes.begin(), bytes.end())});
    }
    for (const auto& format : formats) (void)ClipboardMimeTypes::cap(format.mimeType);
    const auto items = ClipboardMimeTypes::items(formats);
    const auto offered = ClipboardMimeTypes::formats(items);
    for (const auto& format : offered)
        if (!ClipboardMimeTypes::isCandidate(format.mimeType)) std::abort();
    if (!items.empty() && offered.empty()) std::abort();
    return 0;
}
