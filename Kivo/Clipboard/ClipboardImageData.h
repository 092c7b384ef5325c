#pragma once
// Copied image data made into PNG: at full size for drags and exports, or scaled to fit a square
// for the detail pane's picture. Upright by the image's orientation. Blocking; runs off the main
// thread.
#include "Platform/Bytes.h"

#include <optional>

namespace kivo::ClipboardImageData {

// None when the data is no image Qt can decode (or would allocate too much for).
std::optional<Bytes> png(const Bytes& data, std::optional<int> maxPixelSize);

} // namespace kivo::ClipboardImageData
