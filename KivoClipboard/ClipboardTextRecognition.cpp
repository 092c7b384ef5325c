/*
 * Extracts text from image bytes. Each image is decoded, passed to the recognizer with the stop
 * token, and its lines are joined and cut to characterLimit. The list form concatenates these
 * per-image texts and skips images that throw.
 */
#include "KivoClipboard/ClipboardTextRecognition.h"

#include "KivoClipboard/ClipboardImageDecoder.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

namespace kivo::ClipboardTextRecognition {

Bitmap image(std::span<const std::uint8_t> data) { return ClipboardImageDecoder::decode(data); }

std::string text(std::span<const std::uint8_t> data, TextRecognizer& recognizer, std::stop_token stop) {
    if (stop.stop_requested()) throw CancellationError();
    const Bitmap bitmap = image(data);
    const auto lines = recognizer.recognizeLines(bitmap, stop);
    // Checked again after recognition, so a stop during a long recognition discards its lines.
    if (stop.stop_requested()) throw CancellationError();
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    return text::prefixGraphemes(joined, characterLimit);
}

std::string text(const std::vector<Bytes>& images, TextRecognizer& recognizer, std::stop_token stop) {
    std::string result;
    // Counted as pieces are added, so a long list is not re-measured from the start each time.
    std::size_t characters = 0;
    for (const auto& data : images) {
        if (stop.stop_requested()) throw CancellationError();
        std::string piece;
        try {
            piece = text(data, recognizer, stop);
        } catch (const std::exception&) {
            // An image whose call throws a std::exception is skipped.
            continue;
        }
        if (piece.empty()) continue;
        if (!result.empty()) {
            result += '\n';
            characters += 1;
        }
        characters += text::graphemeCount(piece);
        result += piece;
        // The separator counts as one character. Pieces of 6,000 and 4,000 reach 10,001 and stop
        // the loop, and the final cut trims the result to 10,000.
        if (characters >= characterLimit) break;
    }
    return text::prefixGraphemes(result, characterLimit);
}

} // namespace kivo::ClipboardTextRecognition
