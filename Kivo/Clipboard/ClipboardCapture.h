#pragma once
// The app's side of the clipboard history until its controller exists: the clipboard settings,
// and the monitor that records copies into the history while "clipboard.enabled" is on. It
// restarts the monitor on every settings write, so a change of settings never records what was
// already on the clipboard. Main thread only.
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardSink.h"

#include <memory>

namespace kivo {

class ClipboardCapture {
public:
    // All must outlive this.
    ClipboardCapture(UserDefaults& defaults, Pasteboard& board, ClipboardSink& store, ClipboardMonitor::Services services);

    void start();
    void stop();

    ClipboardPreferences& preferences() { return preferences_; }
    ClipboardMonitor& monitor() { return monitor_; }

private:
    Pasteboard& board_;
    ClipboardPreferences preferences_;
    ClipboardMonitor monitor_;
};

} // namespace kivo
