// Frames come from the reader process's standard output: a stream that is not ours must throw
// std::runtime_error, never read past the buffer or allocate what the header merely claims, and
// every frame taken must take up as many bytes as it encodes to and read back as itself.
#include "Platform/Linux/X11/ClipboardReaderFrame.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kivo::ClipboardReaderFrame;
    kivo::Bytes buffer(data, data + size);
    try {
        while (true) {
            const std::size_t before = buffer.size();
            const auto frame = ClipboardReaderFrame::take(buffer);
            if (!frame) break;
            const kivo::Bytes encoded = frame->encoded();
            if (encoded.size() != before - buffer.size()) std::abort();
            kivo::Bytes again = encoded;
            if (ClipboardReaderFrame::take(again) != frame || !again.empty()) std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
