#pragma once
// The clipboard history mode of kivo-gallery.
#include <QString>

namespace kivo::gallery {

struct ClipboardPicture {
    // "history", "loading", "onboarding", "empty" or "start-error".
    QString state = QStringLiteral("history");
    // A filter's title ("All", "Images" …).
    QString filter = QStringLiteral("All");
    QString query;
    bool light = false;
    QString outPath;
};

int renderClipboard(const ClipboardPicture& picture);

} // namespace kivo::gallery
