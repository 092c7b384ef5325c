/*
 * Keeps the preview window in step with the launcher panel. showPreview and updatePreview put
 * items into the panel's previewURLs, and show and load pick an item and a page and read it on the
 * executor. The result is posted back to the main queue and displayed only if its generation still
 * matches the controller's. closePreview, previewWillClose and a window found hidden all pass
 * through ended, which cancels the read, bumps the generation and clears the items. self_ is the
 * weak anchor that lets queued work notice the controller is gone.
 */
#include "Kivo/Preview/PreviewController.h"

#include "Platform/Qt/QtGeometry.h"

#include <algorithm>
#include <utility>

namespace kivo {

namespace {

// Shift, Control, Option and Command as the launcher's key tables name them: Command is Ctrl
// here, Option is Alt and Control is the Super key. Keypad and group bits do not count.
constexpr Qt::KeyboardModifiers shortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
// Compared by equality after masking, so Ctrl-Shift-Return matches neither command nor option.
constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers option = Qt::AltModifier;

} // namespace

// self_ is the only shared owner of the pointer back to this; when the controller is destroyed the
// weak copies held by queued work stop locking.
PreviewController::PreviewController(Services services)
    : panel_(services.panel),
      panelWindow_(services.panelWindow),
      window_(services.window),
      screens_(services.screens),
      executor_(services.executor),
      mainQueue_(services.mainQueue),
      icons_(services.icons),
      limits_(services.limits),
      self_(std::make_shared<PreviewController*>(this)) {}

PreviewController::~PreviewController() {
    // Cancelling keeps a running read from posting; a result already posted finds self_ gone and
    // does nothing.
    loading_.cancel();
    // The delegate was set only by showPreview, so it is cleared only when that ran.
    if (opened_) window_.setDelegate(nullptr);
}

void PreviewController::showPreview(const std::vector<Url>& urls) {
    // An empty selection closes the preview and gives the panel the focus back.
    if (urls.empty()) {
        closePreview(true);
        return;
    }
    panel_.previewURLs = urls;
    // Already showing: swap the items and start again at the first, leaving the window where it
    // is.
    if (opened_ && window_.isVisible()) {
        reloadData();
        return;
    }
    opened_ = true;
    panel_.previewPanel = window_.handle();
    window_.setDelegate(this);
    // Loaded before the window is ordered front, so the window already carries the first item's
    // name when it appears.
    reloadData();
    // The launcher keeps the keyboard focus, so its own keys go on moving the selection while
    // the preview follows.
    const QRectF panelFrame = panel_.frame();
    // The screen sharing most area with the panel supplies the clamp; with no screen the frame
    // sits beside the panel unclamped.
    const std::optional<Screen> screen = screenWithMostArea(screens_.screens(), toRect(panelFrame));
    window_.orderFront(frameBeside(panelFrame, screen ? std::optional(toQRectF(screen->visibleFrame)) : std::nullopt));
}

void PreviewController::updatePreview(const std::optional<Url>& url) {
    if (!opened_ || !window_.isVisible()) return;
    if (!url) {
        closePreview(true);
        return;
    }
    panel_.previewURLs = {*url};
    reloadData();
}

bool PreviewController::closePreview(bool restoreFocus) {
    // With no items there is nothing to close, so a second call returns false, which togglePreview
    // uses to tell closing from opening.
    if (!opened_ || panel_.previewURLs.empty()) return false;
    window_.orderOut();
    ended();
    if (restoreFocus && panel_.isPresented()) panelWindow_.makeKeyAndOrderFront();
    return true;
}

bool PreviewController::togglePreview(const Url& url) {
    if (closePreview(true)) return false;
    showPreview({url});
    return true;
}

std::optional<Url> PreviewController::previewItemAt(std::ptrdiff_t index) const {
    // Negative and past-the-end indexes both give nullopt rather than reading outside the vector.
    if (index < 0 || static_cast<std::size_t>(index) >= panel_.previewURLs.size()) return std::nullopt;
    return panel_.previewURLs[static_cast<std::size_t>(index)];
}

QRectF PreviewController::frameBeside(const QRectF& panelFrame, const std::optional<QRectF>& visibleFrame) {
    const double margin = LauncherPanel::margin;
    const QRectF surface = panelFrame.adjusted(margin, margin, -margin, -margin);
    const double top = surface.y() + surface.height();
    QRectF frame(QPointF(surface.right() + gap, top - windowSize.height()), windowSize);
    if (!visibleFrame) return frame;

    const QRectF& visible = *visibleFrame;
    // Example with the surface from x 100 to 700 and the visible frame from 0 to 1200: right of it
    // gives 712 to 1272, past 1200, so left of it gives -472, past 0, so it is centred over the
    // surface at 400 - 280 = 120, which the clamp below keeps.
    if (frame.right() > visible.right()) {
        frame.moveLeft(surface.left() - gap - windowSize.width());
        if (frame.left() < visible.left()) frame.moveLeft(surface.center().x() - windowSize.width() / 2);
    }
    // Inside the visible frame, its top-left corner first when the window is larger.
    frame.moveLeft(std::max(visible.left(), std::min(frame.left(), visible.right() - windowSize.width())));
    const double highestBottom = visible.y() + visible.height() - windowSize.height();
    // The min is taken last, so a window taller than the visible frame has its y + height edge
    // meet the frame's.
    frame.moveTop(std::min(highestBottom, std::max(visible.y(), frame.y())));
    return frame;
}

bool PreviewController::previewKey(const QKeyEvent& event) {
    // Releases are never handled here.
    if (event.type() != QEvent::KeyPress) return false;
    // The panel's copy and clipboard handlers come first, so their shortcuts win over the keys
    // below.
    if (handleFileCopyShortcut(event)) return true;
    if (handleClipboardKey(event)) return true;

    const Qt::KeyboardModifiers modifiers = event.modifiers() & shortcutModifiers;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Option-Return runs here; in the launcher panel it reveals the file instead.
        if (modifiers == command) {
            panel_.keys().onPreviewRun(true);
            return true;
        }
        if (modifiers == option) {
            panel_.keys().onPreviewRun(false);
            return true;
        }
        // Plain Return passes on whatever the panel's handler answers; other modifier mixes fall
        // through unhandled.
        if (modifiers == Qt::NoModifier) return panel_.keys().onFileReturn();
        return false;
    case Qt::Key_Up:
        // Up and Down are taken whatever the modifiers.
        panel_.keys().onPreviewMove(-1);
        return true;
    case Qt::Key_Down:
        panel_.keys().onPreviewMove(1);
        return true;
    case Qt::Key_Escape:
        return closePreview(true);
    // Paging through several files, as a previewer does; the launcher's selection stays.
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const std::size_t count = panel_.previewURLs.size();
        // With one item there is nothing to page through, so the key is left to the window.
        if (modifiers != Qt::NoModifier || count < 2) return false;
        // Adding count - 1 instead of subtracting 1 keeps the unsigned index from wrapping; with 3
        // items, Left from 0 gives (0 + 2) % 3 = 2.
        show((current_ + (event.key() == Qt::Key_Right ? 1 : count - 1)) % count);
        return true;
    }
    // Paging through a PDF's pages.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int page = page_ + (event.key() == Qt::Key_PageDown ? 1 : -1);
        // pageCount_ is 0 while a new item loads and for anything but a PDF, so paging is refused
        // until a PDF result has arrived.
        if (modifiers != Qt::NoModifier || page < 0 || page >= pageCount_) return false;
        // Not a new item, so the current page stays on screen until the next one is rendered.
        load(page, false);
        return true;
    }
    default:
        return false;
    }
}

void PreviewController::previewDidResignKey() {
    // Losing focus can come with the window being hidden, which ends the preview.
    synchronizePreviewVisibility();
    // Only once the focus has settled can the check tell a click into another app from a
    // click back into the launcher.
    mainQueue_.post([weak = std::weak_ptr<PreviewController*>(self_)] {
        if (const auto self = weak.lock()) (*self)->checkFocusAfterTransition();
    });
}

void PreviewController::previewDidChangeVisibility() { synchronizePreviewVisibility(); }

void PreviewController::previewWillClose() {
    ended();
    if (panel_.isPresented()) panelWindow_.makeKeyAndOrderFront();
}

void PreviewController::reloadData() { show(0); }

void PreviewController::show(std::size_t index) {
    current_ = index;
    // Every item starts on its first page.
    load(0, true);
}

void PreviewController::load(int page, bool newItem) {
    // current_ must index previewURLs; it is set only from 0 or a modulo of the item count.
    const std::size_t index = current_;
    const Url url = panel_.previewURLs[index];
    const int count = static_cast<int>(panel_.previewURLs.size());
    const QString name = QString::fromStdString(url.lastPathComponent());
    const QUrl file = url.isFileURL() ? QUrl::fromLocalFile(QString::fromStdString(url.path())) : QUrl();
    // Set at once so repeated PageUp or PageDown count from the page asked for, not the one still
    // shown.
    page_ = page;
    if (newItem) {
        pageCount_ = 0;
        // A new item shows its name and position with no content, so the old item's content never
        // appears under the new name.
        window_.display({name, static_cast<int>(index), count, std::nullopt, {}, file});
    }

    loading_.cancel();
    // Any result of an earlier load now fails the generation check below.
    const std::uint64_t generation = ++generation_;
    // The worker captures copies of everything it needs and never touches the controller; only the
    // posted closure does, after locking weak.
    loading_ = executor_.run(TaskPriority::userInitiated, [url, name, file, index, count, page, generation, limits = limits_,
                                                           queue = &mainQueue_,
                                                           weak = std::weak_ptr<PreviewController*>(self_)](
                                                              std::stop_token stop) {
        PreviewContent content = PreviewContent::load(url, limits, page);
        if (stop.stop_requested()) return;
        queue->post([=, content = std::move(content)] {
            const auto self = weak.lock();
            // Dropped when the controller is gone or a later load or an ending has bumped the
            // generation.
            if (!self || (*self)->generation_ != generation) return;
            PreviewController& controller = **self;
            // Icons come from the desktop's theme, which is read on the main thread only.
            QIcon icon;
            if (content.needsIcon()) icon = controller.icons_.iconForFile(url.path());
            const auto* document = std::get_if<PreviewContent::Document>(&content.body);
            // The renderer keeps the page within the document, so the index shown replaces the one
            // asked for.
            controller.page_ = document ? document->pageIndex : 0;
            controller.pageCount_ = document ? document->pageCount : 0;
            controller.window_.display({name, static_cast<int>(index), count, content, icon, file});
        });
    });
}

void PreviewController::ended() {
    loading_.cancel();
    ++generation_;
    panel_.previewURLs.clear();
    current_ = 0;
    page_ = 0;
    pageCount_ = 0;
    panel_.onPreviewClosed();
}

void PreviewController::synchronizePreviewVisibility() {
    // A window that was never opened by showPreview has nothing to end.
    if (opened_ && !window_.isVisible()) ended();
}

} // namespace kivo
