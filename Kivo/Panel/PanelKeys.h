#pragma once
// The launcher panel's keys: each press in the panel, and the copy and history keys pressed in
// the preview where no text field has the focus, goes to the slot that acts on it before the
// focused item sees it. The slots start inert; the shell sets them at launch. Main thread only.
#include "Kivo/Keys/PanelKeyRouter.h"
#include "Kivo/Panel/PanelWindow.h"

#include <functional>

class QKeyEvent;

namespace kivo {

class PanelKeys {
public:
    // What the routing reads of the panel when a key arrives.
    struct Host {
        PanelWindow& window;
        // A picker or dialog of Kivo holds the panel and keeps the keys to itself.
        std::function<bool()> heldByDialog;
        std::function<bool()> inFileResults;
        std::function<void()> restoreSearchFocus;
    };

    explicit PanelKeys(Host host);
    ~PanelKeys();
    PanelKeys(const PanelKeys&) = delete;
    PanelKeys& operator=(const PanelKeys&) = delete;

    // True when consumed.
    bool handleFileCopyShortcut(const QKeyEvent& event);
    bool handleClipboardKey(const QKeyEvent& event);

    bool routesLauncherEvents = true;
    std::function<bool()> onCopySelectedFile = [] { return false; };
    std::function<bool()> onCopySelectedClipboard = [] { return false; };
    std::function<bool(const QKeyEvent&)> onClipboardKey = [](const QKeyEvent&) { return false; };
    std::function<bool()> onCopySelectedFilePath = [] { return false; };
    std::function<bool()> onEmptyFieldBackspace = [] { return false; };
    std::function<void(int rows)> onPreviewMove = [](int) {};
    std::function<void(bool alternate)> onPreviewRun = [](bool) {};
    std::function<bool()> onFileReturn = [] { return false; };
    std::function<bool()> onShowFileInFinder = [] { return false; };
    // The Quit key (Ctrl+Q) pressed in the panel.
    std::function<void()> onQuit = [] {};

private:
    bool routing() const { return routesLauncherEvents && !host_.heldByDialog(); }

    Host host_;
    // The press being routed, for the slot that needs the Qt event itself.
    const QKeyEvent* routedKey_ = nullptr;
    PanelKeyRouter::Callbacks routes_;
    PanelKeyRouter router_{routes_};
};

} // namespace kivo
