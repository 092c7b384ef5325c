#include "Kivo/Clipboard/ClipboardCapture.h"

namespace kivo {

ClipboardCapture::ClipboardCapture(UserDefaults& defaults, Pasteboard& board, ClipboardSink& store,
                                   ClipboardMonitor::Services services)
    : board_(board), preferences_(defaults), monitor_(board, preferences_, store, std::move(services)) {
    preferences_.onChange = [this] {
        const bool running = monitor_.isRunning();
        monitor_.stop();
        monitor_.changeCount = board_.changeCount();
        if (running) monitor_.start();
    };
}

void ClipboardCapture::start() { monitor_.start(); }

void ClipboardCapture::stop() { monitor_.stop(); }

} // namespace kivo
