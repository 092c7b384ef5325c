#pragma once
// Tells a click on a file row from a drag of the file out of the panel: a press that moves
// 5 pt or more before the release becomes a drag and is no click any more; one that is let go
// sooner, inside the row, is a click. Also draws the small image that follows the pointer.
#include "Platform/Url.h"

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

namespace kivo {

class FileDragSource {
public:
    // How far the pointer moves, in any direction, before a press becomes a drag.
    static constexpr double dragThreshold = 5;
    static constexpr double previewHeight = 40;
    static constexpr double minimumPreviewWidth = 100;
    static constexpr double maximumPreviewWidth = 300;
    // Where the pointer holds the drag image, from its top-left corner.
    static constexpr QPoint previewHotSpot{16, 20};

    // The file to drag; without one a press can only become a click.
    std::optional<Url> url;
    // Runs for a click: a press and a release inside the row without a drag in between.
    std::function<void()> onClick = [] {};
    // Where the press happened, in window coordinates; none after the release or once a drag
    // has started.
    std::optional<QPointF> mouseDownPoint;

    void mouseDown(QPointF windowPoint) { mouseDownPoint = windowPoint; }
    // True when this move turns the press into a drag, which the caller then starts.
    bool mouseDragged(QPointF windowPoint);
    // True, after calling onClick, when the release completes a click.
    bool mouseUp(bool insideRow);

    // The file's icon and name on a rounded plate: wide enough for the name within 100 to
    // 300 pt, the name shortened in the middle when it does not fit.
    static QImage preview(const Url& url, const QIcon& icon);
    static double previewWidth(const QString& name);
    // The name as the image shows it.
    static QString previewName(const QString& name);
};

} // namespace kivo
