#pragma once
// Quick Look for the focused image or file entry, shown in the launcher's preview window: files
// are shown from where they are, images from a temporary copy written once per opening into a
// private folder that goes away when the history closes.
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Platform/Url.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

class ClipboardModelQuickLook final : public QObject {
    Q_OBJECT

public:
    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        Executor& executor;
        std::function<bool(const std::string& path)> fileExists;
        std::function<std::filesystem::path()> temporaryRoot;
    };

    explicit ClipboardModelQuickLook(Services services) : services_(std::move(services)) {}
    ~ClipboardModelQuickLook() override { task_.cancel(); }

    // An image, or files that are all pictures, movies or sounds.
    static bool isMedia(const ClipboardEntry& entry);

    bool isOpen() const { return isOpen_; }
    bool canOpen() const;
    void toggle();
    // The window closed by itself.
    void didClose();
    // Closes the window when it is open.
    void close();
    // An open window follows the focus.
    void followFocus();
    // The temporary file shown for an image entry; none when it could not be written. Given the
    // payload, the store is not asked again.
    void writeImage(const ClipboardEntry& entry, std::optional<ClipboardPayload> payload,
                    std::function<void(std::optional<Url>)> reply);
    // Deletes the temporary copies of this opening.
    void removeFiles();
    const std::optional<std::filesystem::path>& directory() const { return directory_; }

    // Filled by the shell: shows these files in the preview window; closes the window.
    std::function<void(const std::vector<Url>&)> onShow = [](const std::vector<Url>&) {};
    std::function<void()> onHide = [] {};

signals:
    void isOpenChanged();

private:
    void show();

    Services services_;
    // canOpen() for the last focus, asked on every drawing of the footer: a file entry's text, which
    // decides it, never changes, and a large folder's names it many thousand files.
    mutable std::optional<std::pair<Uuid, bool>> focusIsMedia_;
    bool isOpen_ = false;
    std::map<Uuid, Url> files_;
    std::optional<std::filesystem::path> directory_;
    std::uint64_t generation_ = 0;
    TaskHandle task_;
};

} // namespace kivo
