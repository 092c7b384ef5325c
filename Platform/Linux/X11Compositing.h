#pragma once
// Whether an X11 compositing manager runs: one owns the _NET_WM_CM_S<screen> selection. Without
// one, see-through windows are drawn opaque. Without an X display there is nothing to decide,
// and the answer is true.
namespace kivo {

bool x11CompositingManagerRunning();

} // namespace kivo
