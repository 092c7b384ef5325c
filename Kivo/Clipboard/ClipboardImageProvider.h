#pragma once
// The history's pictures for QML: the preview of the focus and the stored thumbnails, by the
// sources the controller hands out. It keeps its own copies, updated on the main thread, so a
// loader thread never reads the controller.
#include "Kivo/Clipboard/ClipboardModel.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QQuickImageProvider>

#include <memory>
#include <mutex>

namespace kivo {

class ClipboardImageProvider final : public QQuickImageProvider {
public:
    explicit ClipboardImageProvider(ClipboardModel& model);
    ~ClipboardImageProvider() override;

    // "preview/<serial>" or "thumbnail/<entry id>/<revision>"; a null image for anything else.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    void copy(ClipboardModel& model);

    std::mutex mutex_;
    QImage preview_;
    QMap<QString, QImage> thumbnails_;
    // Ends the connections when the engine deletes the provider.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

} // namespace kivo
