#pragma once
// Which actions an entry offers, and carrying one out on the chosen entries through the part
// that does it.
#include "Kivo/Clipboard/ClipboardAction.h"
#include "Kivo/Clipboard/ClipboardModelEditing.h"
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelMoves.h"
#include "Kivo/Clipboard/ClipboardModelQuickLook.h"
#include "Kivo/Clipboard/ClipboardModelRename.h"
#include "Kivo/Clipboard/ClipboardModelTransfer.h"
#include "Kivo/Clipboard/ClipboardModelUse.h"

#include <functional>
#include <vector>

namespace kivo {

class ClipboardModelActions {
public:
    struct Services {
        ClipboardModelHost& host;
        ClipboardModelUse& uses;
        ClipboardModelEditing& editing;
        ClipboardModelRename& renaming;
        ClipboardModelMoves& moves;
        ClipboardModelQuickLook& quickLook;
        ClipboardModelTransfer& transfer;
        // Whether an edit is running.
        std::function<bool()> isBusy;
    };

    explicit ClipboardModelActions(Services services) : services_(std::move(services)) {}

    // What the row's menu offers; a row inside the multi-selection speaks for all of it.
    std::vector<ClipboardAction> offered(const Uuid& id) const;
    void run(ClipboardAction action);
    // Whether the selection mixes images with other entries, which a save leaves out.
    bool leavesOutImages() const;

private:
    Services services_;
};

} // namespace kivo
