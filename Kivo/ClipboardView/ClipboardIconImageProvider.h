#pragma once
// Serves the clipboard history's icons to QML: "image://clipboardicon/app/<identifier>",
// ".../file/<path>" and ".../thumbnail/<entry id>", each part percent-encoded. The caches live
// on the main thread; a request from a loader thread is answered there.
#include "Kivo/ClipboardView/ClipboardEntryIcon.h"
#include "Platform/Uuid.h"

#include <QImage>
#include <QQuickImageProvider>
#include <QString>
#include <functional>
#include <optional>

namespace kivo {

class ClipboardIconImageProvider final : public QQuickImageProvider {
public:
    static constexpr const char* name = "clipboardicon";
    // Points, when the image asks for no size of its own.
    static constexpr int defaultSize = 30;

    // The decoded thumbnail of an entry, when one is loaded.
    using ThumbnailLookup = std::function<std::optional<QImage>(const Uuid&)>;

    // The icons must outlive the provider, which the QML engine owns.
    ClipboardIconImageProvider(ClipboardIcons& icons, ThumbnailLookup thumbnails);

    // The address the view loads for an entry's icon; empty for a symbol, which the view draws.
    static QString source(const ClipboardEntryIcon& icon, const Uuid& entryID);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QImage render(const QString& id, const QSize& requestedSize);

    ClipboardIcons& icons_;
    ThumbnailLookup thumbnails_;
};

} // namespace kivo
