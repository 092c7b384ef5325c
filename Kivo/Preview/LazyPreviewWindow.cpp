/*
 * Defers building the real window until something needs it, and replays any delegate set before
 * then.
 */
#include "Kivo/Preview/LazyPreviewWindow.h"

namespace kivo {

LazyPreviewWindow::LazyPreviewWindow(Make make) : make_(std::move(make)) {}

void LazyPreviewWindow::setDelegate(PreviewWindowDelegate* delegate) {
    delegate_ = delegate;
    if (window_) window_->setDelegate(delegate);
}

PreviewWindow& LazyPreviewWindow::window() {
    if (!window_) {
        window_ = make_();
        // Hands the remembered delegate to the window just made.
        if (delegate_) window_->setDelegate(delegate_);
    }
    return *window_;
}

} // namespace kivo
