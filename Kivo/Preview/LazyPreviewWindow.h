#pragma once
// A preview window made on its first use. The real window loads a QML engine of its own and the
// media stack, which would otherwise hold up Kivo's start for a window most sessions never open.
// Until it exists it is neither visible nor focused, and it remembers its delegate.
#include "Kivo/Preview/PreviewWindow.h"

#include <functional>
#include <memory>

namespace kivo {

class LazyPreviewWindow final : public PreviewWindow {
public:
    using Make = std::function<std::unique_ptr<PreviewWindow>()>;

    explicit LazyPreviewWindow(Make make);

    bool isMade() const { return window_ != nullptr; }

    bool isVisible() const override { return window_ && window_->isVisible(); }
    bool isKey() const override { return window_ && window_->isKey(); }
    void orderFront(const QRectF& frame) override { window().orderFront(frame); }
    void orderOut() override {
        if (window_) window_->orderOut();
    }
    void display(const PreviewItem& item) override { window().display(item); }
    void setDelegate(PreviewWindowDelegate* delegate) override;
    QWindow* handle() override { return window().handle(); }

private:
    PreviewWindow& window();

    Make make_;
    std::unique_ptr<PreviewWindow> window_;
    PreviewWindowDelegate* delegate_ = nullptr;
};

} // namespace kivo
