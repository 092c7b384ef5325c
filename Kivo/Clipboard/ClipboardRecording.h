#pragma once
// What the app runs to record copies: the clipboard reader, the history file and the capture over
// them. The clipboard controller will own these; until then the entry point keeps one.
#include "Kivo/Clipboard/ClipboardCapture.h"
#include "Kivo/Clipboard/ClipboardStoreSink.h"
#include "Kivo/Clipboard/X11Pasteboard.h"
#include "KivoClipboard/ClipboardStore.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kivo {

class ClipboardRecording {
public:
    // Starts the reader and opens the history; throws what opening the history throws. Without a
    // tagging function the store's tagger tags each copy.
    ClipboardRecording(UserDefaults& defaults, const std::filesystem::path& historyFile, const QString& readerPath,
                       ClipboardMonitor::Services services);
    ~ClipboardRecording() { capture_.stop(); }

    ClipboardCapture& capture() { return capture_; }
    X11Pasteboard& board() { return board_; }

private:
    X11Pasteboard board_;
    ClipboardStore store_;
    ClipboardStoreSink sink_;
    ClipboardCapture capture_;
};

} // namespace kivo
