#pragma once
// The clipboard Quick Look mode of kivo-gallery.
#include <QString>

namespace kivo::gallery {

// Opens a history holding one copied image (`imagePath`, or a drawn one when empty), opens Quick
// Look on it as the history does, and renders the preview window into `outPath`.
int renderQuickLook(const QString& imagePath, const QString& outPath);

} // namespace kivo::gallery
