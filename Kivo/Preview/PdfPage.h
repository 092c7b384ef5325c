#pragma once
// Renders one page of a PDF for the preview, fitted into a box, with the document's own
// library in this process, opened at the first document (Module/PdfModule.cpp). Blocking; run
// off the main thread.
#include "Kivo/Preview/PreviewContent.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <variant>

namespace kivo {

// True when `start`, the first bytes of a file, carries a PDF header; readers accept one
// anywhere in the first kilobyte.
bool looksLikePdf(const QByteArray& start);

using PdfPageResult = std::variant<PreviewContent::Document, PreviewContent::File>;
inline constexpr const char* pdfModuleFile = "libkivo-pdf.so";

// The page, kept within the document, or icon and name for a damaged document, one that asks for
// a password, or when the PDF module is not installed.
PdfPageResult renderPdfPage(QIODevice& device, QSize box, int page);

} // namespace kivo
