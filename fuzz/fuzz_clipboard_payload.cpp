// Stored clipboard payloads are read back from the database file, which anything running as the user
// can change: decoding any bytes must either give a payload or throw ClipboardError, never crash, hang
// or allocate without bound, and what decodes must survive encoding and decoding again unchanged.
#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardPayload.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kivo::ClipboardPayload;
    ClipboardPayload payload;
    try {
        payload = ClipboardPayload::decoded(std::span(data, size));
    } catch (const kivo::ClipboardError&) {
        return 0;
    }
    const auto again = ClipboardPayload::decoded(payload.encoded());
    if (again != payload) std::abort();
    (void)payload.plainText();
    (void)payload.fileURLs();
    return 0;
}
