// PDF pages with Poppler, in a module of its own that the preview opens at its first document.
#include "Kivo/Preview/PdfPage.h"

#include <QVariant>
#include <algorithm>
#include <mutex>
#include <poppler/qt6/poppler-qt6.h>

namespace kivo {

namespace {

// Every damaged file would otherwise fill the log with the parser's complaints.
void quietParser() {
    static std::once_flag quiet;
    std::call_once(quiet, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); });
}

PdfPageResult render(QIODevice& device, QSize box, int page) {
    quietParser();
    // The parser keeps process-wide state; one document at a time keeps it out of trouble.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    const PreviewContent::File damaged{true, false};
    if (!device.seek(0) || box.isEmpty()) return damaged;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(&device);
    if (!document) return damaged;
    if (document->isLocked()) return PreviewContent::File{true, true};
    const int count = document->numPages();
    if (count <= 0) return damaged;

    const int index = std::clamp(page, 0, count - 1);
    const std::unique_ptr<Poppler::Page> pdfPage = document->page(index);
    if (!pdfPage) return damaged;
    // In points, already turned by the page's own rotation.
    const QSizeF size = pdfPage->pageSizeF();
    if (size.width() <= 0 || size.height() <= 0) return damaged;
    const double scale = std::min(box.width() / size.width(), box.height() / size.height());
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    QImage image = pdfPage->renderToImage(72.0 * scale, 72.0 * scale);
    if (image.isNull()) return damaged;
    return PreviewContent::Document{std::move(image), index, count};
}

} // namespace

} // namespace kivo

extern "C" __attribute__((visibility("default"))) void kivo_render_pdf_page(QIODevice& device, QSize box, int page,
                                                                            kivo::PdfPageResult* out) {
    *out = kivo::render(device, box, page);
}
