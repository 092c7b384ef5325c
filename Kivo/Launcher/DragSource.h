#pragma once
// The launcher panel's dragging: file rows that are clicked or dragged out into another app
// (the panel hides once a drop was accepted), and moving the panel by its background or by a
// drag handle, which goes through the panel's user-move path so the position is stored per
// display. The QML rows, background and handle call in; every decision is made here.
// Main thread only.
#include "Kivo/Launcher/FileDragSource.h"
#include "Kivo/Panel/LauncherPanel.h"
#include "Kivo/Panel/PanelWindow.h"
#include "Platform/Qt/IconProvider.h"

#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <functional>
#include <memory>

namespace kivo {

class DragSource final : public QObject {
    Q_OBJECT
    // Whether a press on the panel's background moves the window.
    Q_PROPERTY(bool movableByBackground READ movableByBackground NOTIFY movableByBackgroundChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    // Runs the drag and answers through `done` whether a target accepted the copy.
    using PerformDrag =
        std::function<void(std::unique_ptr<QMimeData> payload, QImage image, QPoint hotSpot, std::function<void(bool)> done)>;

    struct Services {
        LauncherPanel& panel;
        // The panel's own window, made key again when a drop was refused.
        PanelWindow& panelWindow;
        IconProvider& icons;
        // Hands the panel to the window manager to move while the button is held, through
        // the panel's user-move path (QuickPanelWindow::startUserMove).
        std::function<void()> startWindowMove;
        // Closes the file preview; the Bool asks to refocus the launcher (PreviewController).
        std::function<bool(bool restoreFocus)> closePreview;
        // Empty: a QDrag, copy only.
        PerformDrag performDrag;
    };

    explicit DragSource(Services services, QObject* parent = nullptr);
    ~DragSource() override;

    // What a drag of the file carries: its URL, and its path as text for targets that take
    // only text.
    static std::unique_ptr<QMimeData> payload(const Url& url);

    // A file row's mouse, in the row's own coordinates. `fileUrl` is the row's file URL.
    Q_INVOKABLE void pressFile(QQuickItem* row, const QString& fileUrl, QPointF point);
    // True when this move started the drag.
    Q_INVOKABLE bool dragFile(QQuickItem* row, QPointF point);
    // True when the release completed a click; the row then runs.
    Q_INVOKABLE bool releaseFile(QQuickItem* row, QPointF point);

    // A press on the background: moves the window when it may be moved that way. True when
    // the move started.
    Q_INVOKABLE bool dragWindowByBackground();
    // A press on a drag handle moves the window whatever the background allows.
    Q_INVOKABLE void dragWindowByHandle();

    bool movableByBackground() const;
    bool dragging() const { return dragLauncher_; }
    // Re-reads whether the background may move the window; the shell calls it after setting
    // the panel's allowsBackgroundDragging before a show.
    void updateBackgroundDragging();
    // The end of a drag out of the panel.
    void endFileDrag(bool succeeded);

signals:
    void movableByBackgroundChanged();
    void draggingChanged();

private:
    void startDrag(QQuickItem* row);
    static void performQtDrag(QObject* parent, std::unique_ptr<QMimeData> payload, QImage image, QPoint hotSpot,
                              std::function<void(bool)> done);

    LauncherPanel& panel_;
    PanelWindow& panelWindow_;
    IconProvider& icons_;
    std::function<void()> startWindowMove_;
    std::function<bool(bool)> closePreview_;
    PerformDrag performDrag_;

    // The press of the row in panel.fileMouseSource.
    FileDragSource source_;
    // A drag out of the panel is running.
    bool dragLauncher_ = false;
    bool movableByBackground_ = true;
};

} // namespace kivo
