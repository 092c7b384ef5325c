#pragma once
// The launcher panel's side of the file preview: it owns the previewed items (the panel's
// previewURLs), opens the preview window beside the panel without taking the keyboard focus,
// follows the selection, closes the preview again, notices when the user closes it, and
// answers the keys pressed while the preview window has the focus as the panel would. Files
// are read off the main thread; a late result for an item no longer shown is dropped.
// Main thread only.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Panel/LauncherPanel.h"
#include "Kivo/Panel/PanelWindow.h"
#include "Kivo/Preview/PreviewWindow.h"
#include "Platform/Qt/IconProvider.h"
#include "Platform/Screens.h"
#include "Platform/Url.h"

#include <QKeyEvent>
#include <QRectF>
#include <QSizeF>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kivo {

class PreviewController final : public PreviewWindowDelegate {
public:
    struct Services {
        LauncherPanel& panel;
        // The panel's own window, made key again when the preview gives the focus back.
        PanelWindow& panelWindow;
        PreviewWindow& window;
        Screens& screens;
        Executor& executor;
        MainQueue& mainQueue;
        IconProvider& icons;
        PreviewContent::Limits limits = {};
    };

    static constexpr QSizeF windowSize{560, 440};
    // Between the launcher's visible surface and the preview window.
    static constexpr double gap = 12;

    explicit PreviewController(Services services);
    ~PreviewController() override;
    PreviewController(const PreviewController&) = delete;
    PreviewController& operator=(const PreviewController&) = delete;

    // Opens the preview on the files, showing the first; closes it for none.
    void showPreview(const std::vector<Url>& urls);
    // While the preview window is visible, shows that one file instead, or closes the preview
    // for none. Does nothing while it is not visible.
    void updatePreview(const std::optional<Url>& url);
    // True when a preview was open and has been closed. With `restoreFocus`, a presented
    // launcher panel gets the keyboard focus back.
    bool closePreview(bool restoreFocus);
    // Return on a file: closes an open preview, else opens one on the file. True when it opened.
    bool togglePreview(const Url& url);

    bool isOpen() const { return !panel_.previewURLs.empty(); }
    std::size_t numberOfPreviewItems() const { return panel_.previewURLs.size(); }
    // Nothing outside the items.
    std::optional<Url> previewItemAt(std::ptrdiff_t index) const;
    std::size_t currentItemIndex() const { return current_; }
    // The PDF page shown, counted from 0; 0 for anything else.
    int currentPage() const { return page_; }

    // Right of the launcher's visible surface, else left of it, else over it; always inside
    // the display's visible frame when there is one. Top edges aligned.
    static QRectF frameBeside(const QRectF& panelFrame, const std::optional<QRectF>& visibleFrame);

    bool previewKey(const QKeyEvent& event) override;
    void previewDidResignKey() override;
    void previewDidChangeVisibility() override;
    void previewWillClose() override;

    // The panel's copy and clipboard-history key handlers, which the preview's keys meet
    // first; set by the shell, inert until then.
    std::function<bool(const QKeyEvent&)> handleFileCopyShortcut = [](const QKeyEvent&) { return false; };
    std::function<bool(const QKeyEvent&)> handleClipboardKey = [](const QKeyEvent&) { return false; };
    // The panel's check whether the keyboard focus has left Kivo, run after the preview window
    // lost the focus and the focus change has completed.
    std::function<void()> checkFocusAfterTransition = [] {};

private:
    void reloadData();
    void show(std::size_t index);
    // Reads the current item's `page` off the main thread; the window keeps what it shows
    // until the result comes, unless it is a new item.
    void load(int page, bool newItem);
    // Every ending of the preview comes here.
    void ended();
    void synchronizePreviewVisibility();

    LauncherPanel& panel_;
    PanelWindow& panelWindow_;
    PreviewWindow& window_;
    Screens& screens_;
    Executor& executor_;
    MainQueue& mainQueue_;
    IconProvider& icons_;
    PreviewContent::Limits limits_;

    bool opened_ = false;
    std::size_t current_ = 0;
    int page_ = 0;
    // Pages of the PDF shown; 0 while it loads and for anything else.
    int pageCount_ = 0;
    std::uint64_t generation_ = 0;
    TaskHandle loading_;
    // Work handed back from the pool holds this weakly and does nothing once it is gone.
    std::shared_ptr<PreviewController*> self_;
};

} // namespace kivo
