#pragma once
// The clipboard Quick Look mode of kivo-gallery.
#include <QString>

namespace kivo::gallery {

// Opens a history holding one copied image (`imagePath`, or a drawn one when empty), opens Quick
// Look on it as the history does, and renders the preview window into `outPath`.
int renderQuickLook(const QString& imagePath, const QString& outPath);

// Renders the preview window showing `filePath` as the launcher's preview reads it; with
// `samplePdf` the file is a three-page PDF drawn here.
int renderFilePreview(const QString& filePath, bool samplePdf, const QString& outPath);

} // namespace kivo::gallery
