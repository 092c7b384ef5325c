#pragma once
// Entries leaving the history without the clipboard: dragged into another program as text, as a
// PNG or as a file, the data read from the store only when the drop asks for it; and selected
// images saved as PNG files where the user says.
#include "Kivo/Clipboard/ClipboardExport.h"
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMimeData;
class QObject;
class QString;

namespace kivo {

class ClipboardModelTransfer {
public:
    using Where = std::function<void(std::optional<std::filesystem::path>)>;

    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        Executor& executor;
        // Owns the drags started here.
        QObject& dragSource;
        std::function<bool(const std::string& path)> fileExists;
        std::function<std::filesystem::path()> temporaryRoot;
        // Asks where exported images go; answers none when the user cancelled.
        std::function<void(ClipboardExport::Target, Where)> chooseExportLocation;
        // Runs a drag; empty: a QDrag that copies.
        std::function<void(std::unique_ptr<QMimeData>)> performDrag;
        // How long a drop may wait for the store before it gets nothing.
        std::chrono::milliseconds dragReadTimeout;
    };

    explicit ClipboardModelTransfer(Services services) : services_(std::move(services)) {}

    // None when nothing may be dragged (the status says why).
    std::unique_ptr<QMimeData> dragData(const Uuid& id);
    void startDrag(const QString& id);
    void exportSelection();
    // Removes the images dragged out, once no drop can still be reading them.
    void removeDragFiles();
    const std::optional<std::filesystem::path>& dragDirectory() const { return dragDirectory_; }

    // Filled by the shell: holds the panel open while a drag or a dialog is away from it.
    std::function<void(bool)> onProtect = [](bool) {};

private:
    // Waits at most the drag timeout for `work` on the store thread, on the main thread.
    template <typename T>
    std::optional<T> loadForDrop(std::function<T(ClipboardHistoryStore&)> work);
    void savePNGs(std::shared_ptr<ClipboardModelStore::Outcome<std::vector<Bytes>>> pngs, ClipboardModelHost::Done done);

    Services services_;
    // Images dragged into file managers, kept until the history opens again: a drop may still
    // be copying them after the history closed.
    std::optional<std::filesystem::path> dragDirectory_;
};

} // namespace kivo
