#include "Kivo/Launcher/DragSource.h"

#include <QDrag>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace kivo {

DragSource::DragSource(Services services, QObject* parent)
    : QObject(parent),
      panel_(services.panel),
      panelWindow_(services.panelWindow),
      icons_(services.icons),
      startWindowMove_(std::move(services.startWindowMove)),
      closePreview_(std::move(services.closePreview)),
      performDrag_(std::move(services.performDrag)) {
    if (!performDrag_) {
        performDrag_ = [this](std::unique_ptr<QMimeData> payload, QImage image, QPoint hotSpot,
                              std::function<void(bool)> done) {
            performQtDrag(this, std::move(payload), std::move(image), hotSpot, std::move(done));
        };
    }
    movableByBackground_ = movableByBackground();
}

DragSource::~DragSource() = default;

std::unique_ptr<QMimeData> DragSource::payload(const Url& url) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl(QString::fromStdString(url.string()))});
    data->setText(QString::fromStdString(url.path()));
    return data;
}

void DragSource::pressFile(QQuickItem* row, const QString& fileUrl, QPointF point) {
    if (!row) return;
    source_ = FileDragSource();
    // Only a file can be dragged out; any other row is just clicked.
    if (const std::optional<Url> url = Url::parse(fileUrl.toStdString()); url && url->isFileURL()) source_.url = url;
    panel_.fileMouseSource = row;
    source_.mouseDown(row->mapToScene(point));
    updateBackgroundDragging();
}

bool DragSource::dragFile(QQuickItem* row, QPointF point) {
    if (!row || panel_.fileMouseSource != row) return false;
    if (!source_.mouseDragged(row->mapToScene(point))) return false;
    startDrag(row);
    return true;
}

bool DragSource::releaseFile(QQuickItem* row, QPointF point) {
    if (!row || panel_.fileMouseSource != row) return false;
    panel_.fileMouseSource = nullptr;
    // A press near the edge let go just outside the row is no click, however short the way.
    const bool inside = QRectF(0, 0, row->width(), row->height()).contains(point);
    return source_.mouseUp(inside);
}

bool DragSource::dragWindowByBackground() {
    if (!movableByBackground()) return false;
    if (startWindowMove_) startWindowMove_();
    return true;
}

void DragSource::dragWindowByHandle() {
    if (startWindowMove_) startWindowMove_();
}

bool DragSource::movableByBackground() const { return panel_.allowsBackgroundDragging && !panel_.activeFileDragSource; }

void DragSource::updateBackgroundDragging() {
    const bool movable = movableByBackground();
    if (movable == movableByBackground_) return;
    movableByBackground_ = movable;
    emit movableByBackgroundChanged();
}

void DragSource::endFileDrag(bool succeeded) {
    panel_.fileMouseSource = nullptr;
    panel_.activeFileDragSource = nullptr;
    updateBackgroundDragging();
    if (!panel_.isPresented()) return;
    if (succeeded) {
        panel_.onFileDrop();
        // The file went where the user wanted it; the launcher has done its job.
        panel_.onResignKey();
    } else {
        panelWindow_.makeKeyAndOrderFront();
    }
}

void DragSource::startDrag(QQuickItem* row) {
    const Url url = *source_.url;
    QImage image = FileDragSource::preview(url, icons_.iconForFile(url.path()));

    dragLauncher_ = true;
    panel_.activeFileDragSource = row;
    updateBackgroundDragging();
    // A preview window would sit between the pointer and the drop target.
    if (closePreview_) closePreview_(false);
    emit draggingChanged();

    performDrag_(payload(url), std::move(image), FileDragSource::previewHotSpot, [self = QPointer(this)](bool accepted) {
        if (!self || !self->dragLauncher_) return;
        self->dragLauncher_ = false;
        emit self->draggingChanged();
        self->endFileDrag(accepted);
    });
}

void DragSource::performQtDrag(QObject* parent, std::unique_ptr<QMimeData> payload, QImage image, QPoint hotSpot,
                               std::function<void(bool)> done) {
    // The drag runs its own event loop; starting it from the event loop rather than from
    // inside the row's mouse handler keeps the row free to go away meanwhile.
    QMimeData* data = payload.release();
    // Owned by the parent until the drag takes it, so it goes even if the drag never starts.
    data->setParent(parent);
    QTimer::singleShot(0, parent, [parent, data, image = std::move(image), hotSpot, done = std::move(done)] {
        data->setParent(nullptr);
        QPointer<QDrag> drag = new QDrag(parent);
        drag->setMimeData(data);
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(hotSpot);
        const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
        if (drag) drag->deleteLater();
        done(action != Qt::IgnoreAction);
    });
}

} // namespace kivo
