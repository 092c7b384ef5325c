#pragma once
// The preview mode of kivo-gallery: a copied image, or a file, in the preview window.
#include <QString>

namespace kivo::gallery {

// Opens a history holding one copied image (`imagePath`, or a drawn one when empty), opens its
// preview as the history does (Space), and renders the preview window into `outPath`.
int renderImagePreview(const QString& imagePath, const QString& outPath);

// Renders the preview window showing `filePath` as the launcher's preview reads it; with
// `samplePdf` the file is a three-page PDF drawn here.
int renderFilePreview(const QString& filePath, bool samplePdf, const QString& outPath);

} // namespace kivo::gallery
