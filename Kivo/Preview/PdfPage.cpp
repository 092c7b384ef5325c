#include "Kivo/Preview/PdfPage.h"

#include "Platform/LoadableModule.h"

namespace kivo {

bool looksLikePdf(const QByteArray& start) { return start.left(1024).contains("%PDF-"); }

PdfPageResult renderPdfPage(QIODevice& device, QSize box, int page) {
    // One per process, like the document library it stands for; opened at the first document.
    static LoadableModule module(pdfModuleFile);
    auto render = module.function<void(QIODevice&, QSize, int, PdfPageResult*)>("kivo_render_pdf_page");
    // Without the module a document shows as a file, with its icon and name.
    if (!render) return PreviewContent::File{true, false};
    PdfPageResult result;
    render(device, box, page, &result);
    return result;
}

} // namespace kivo
