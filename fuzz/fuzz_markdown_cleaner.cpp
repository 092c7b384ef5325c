// The Markdown cleaner reads whatever text was copied: any bytes must give clean text without a crash,
// a hang or unbounded memory, however deeply the input nests. What comes out is valid UTF-8 (the
// parser replaces broken sequences) and carries no white space at either end.
#include "KivoClipboard/ClipboardTextCleaner.h"
#include "KivoClipboard/Utf8.h"
#include "Platform/Text.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string cleaned = kivo::ClipboardTextCleaner::clean(input);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(cleaned.data()), cleaned.size());
    if (!kivo::isValidUtf8(bytes)) std::abort();
    if (kivo::text::trimmed(cleaned) != cleaned) std::abort();
    return 0;
}
