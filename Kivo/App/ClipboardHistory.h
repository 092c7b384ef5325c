#pragma once
// The clipboard history as the app runs it: the preferences, the store's own thread and the
// controller over the given clipboard, with the monitor recording into the store once it is open.
// The app, kivo-query and the end-to-end tests build it the same way; the controller's services
// are made by Composition::clipboard.
#include "Kivo/Async/SerialExecutor.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardPreferencesSettings.h"
#include "Platform/Pasteboard.h"
#include "Platform/Bytes.h"
#include "Platform/Logger.h"
#include "Platform/UserDefaults.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace kivo {

class ClipboardHistory {
public:
    struct Services {
        UserDefaults& defaults;
        Pasteboard& board;
        ClipboardMonitor::Services monitor;
        // Where the history lives when start() names no file.
        std::vector<std::filesystem::path> dataFolders;
        std::optional<std::filesystem::path> home;
        // Reads the text in stored images; none leaves them unread.
        std::function<std::string(const std::vector<Bytes>& images, std::stop_token)> recognizeText = {};
        // Asks where exported images go; none: the app's file dialog.
        std::function<void(ClipboardExport::Target, std::function<void(std::optional<std::filesystem::path>)>)>
            chooseExportLocation = {};
        // Where the history says why it did not open or what it left out.
        Logger log = {};
    };

    explicit ClipboardHistory(Services services);
    ~ClipboardHistory();

    ClipboardModel& model() { return *model_; }
    ClipboardPreferences& preferences() { return preferences_; }

private:
    Services services_;
    ClipboardPreferences preferences_;
    ClipboardPreferencesSettings settings_;
    // Outlives the model: store work still queued runs, and its results find nobody.
    SerialExecutor storeThread_;
    std::unique_ptr<ClipboardModel> model_;
};

} // namespace kivo
