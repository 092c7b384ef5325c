#pragma once
// The highlight ring's window: frameless, above every window, never focused, and transparent to
// the mouse so a click reaches the row beneath. Where no compositor blends windows it keeps only
// the stroke's band and drops the glows.
#include "Kivo/Guide/RingWindow.h"

#include <QRasterWindow>
#include <functional>
#include <optional>

namespace kivo {

class QtRingWindow final : public RingWindow, private QRasterWindow {
public:
    // `compositing` tells whether windows are blended now; none: they are.
    explicit QtRingWindow(std::function<bool()> compositing = {});

    void setFrame(const Rect& frame) override;
    void orderFront() override;
    void orderOut() override;

    QWindow& qwindow() { return *this; }

private:
    void paintEvent(QPaintEvent* event) override;
    bool blended() const;

    std::function<bool()> compositing_;
    // How the ring was last laid out; the follow loop asks every pass, mostly for the same frame.
    std::optional<bool> laidOutBlended_;
};

} // namespace kivo
