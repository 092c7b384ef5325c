#pragma once
// Text shown in copied images, so they can be found by it. Blocking; run it off the main thread.
#include "Platform/Bitmap.h"
#include "Platform/Bytes.h"
#include "Platform/TextRecognizer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo::ClipboardTextRecognition {

// The text kept for one entry, in user-perceived characters.
inline constexpr std::size_t characterLimit = 10'000;

// The decoded, upright image at most 4096 pixels on its longer side. Throws ClipboardError
// (invalid content) when the data cannot be decoded or is refused as too large.
Bitmap image(std::span<const std::uint8_t> data);

// The recognised lines of one image joined by line feeds, cut at the character limit. Throws
// CancellationError, ClipboardError (invalid content) or the recogniser's error.
std::string text(std::span<const std::uint8_t> data, TextRecognizer& recognizer, std::stop_token stop);

// The texts of several images in order, one line feed between them; images that fail or show no
// text add nothing. Stops reading once the limit is reached. Throws CancellationError only when the
// token is stopped before an image.
std::string text(const std::vector<Bytes>& images, TextRecognizer& recognizer, std::stop_token stop);

} // namespace kivo::ClipboardTextRecognition
