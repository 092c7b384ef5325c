#pragma once
// The window in which files are previewed beside the launcher, drawn by Kivo itself. It shows
// one item at a time and reports its keys and focus changes to its delegate, the launcher's
// preview controller. Geometry is in y-up desktop coordinates (Screens.h). The app's window
// is QuickPreviewWindow; tests drive the controller through a recording one.
#include "Kivo/Preview/PreviewContent.h"

#include <QIcon>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <optional>

class QKeyEvent;
class QWindow;

namespace kivo {

// What the preview window shows.
struct PreviewItem {
    QString name;
    // Which of the previewed files this is, counted from 0, and how many there are.
    int index = 0;
    int count = 0;
    // Nothing while the file is still being read.
    std::optional<PreviewContent> content;
    // The file's icon, for a sound and for content that is neither image nor text.
    QIcon icon;
    // The file itself, which the window plays when it is a sound or a film.
    QUrl file = QUrl();
};

class PreviewWindowDelegate {
public:
    virtual ~PreviewWindowDelegate() = default;
    // A key pressed while the preview window has the keyboard focus; true when consumed.
    virtual bool previewKey(const QKeyEvent& event) = 0;
    virtual void previewDidResignKey() = 0;
    // The window was shown or hidden, by the program or by the desktop.
    virtual void previewDidChangeVisibility() = 0;
    // The user closed the window (its close button or the window manager).
    virtual void previewWillClose() = 0;
};

class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;

    virtual bool isVisible() const = 0;
    virtual bool isKey() const = 0;
    // Shows the window at `frame` above other windows without taking the keyboard focus.
    virtual void orderFront(const QRectF& frame) = 0;
    virtual void orderOut() = 0;
    virtual void display(const PreviewItem& item) = 0;
    // Nothing stops the calls.
    virtual void setDelegate(PreviewWindowDelegate* delegate) = 0;
    // The toolkit's window, for code that asks whether it is the focused one; none in tests.
    virtual QWindow* handle() = 0;
};

} // namespace kivo
