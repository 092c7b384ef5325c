#pragma once
// The pasteboard monitor recording into the controller's store, as the controller drives it.
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardStoreSink.h"

#include <memory>

namespace kivo {

class ClipboardMonitorHandle final : public ClipboardModelMonitor {
public:
    // Keeps the store alive as long as the monitor may save into it.
    ClipboardMonitorHandle(std::shared_ptr<ClipboardStoreHandle> store, Pasteboard& board,
                           ClipboardPreferences& preferences, ClipboardMonitor::Services services)
        : store_(std::move(store)), sink_(store_->store()), monitor_(board, preferences, sink_, std::move(services)) {
        monitor_.onChange = [this] { onChange(); };
        monitor_.onStatus = [this](std::optional<std::string> message) { onStatus(std::move(message)); };
    }
    ~ClipboardMonitorHandle() override { monitor_.stop(); }

    void start() override { monitor_.start(); }
    void stop() override { monitor_.stop(); }
    void rebase(std::int64_t changeCount) override { monitor_.changeCount = changeCount; }

private:
    std::shared_ptr<ClipboardStoreHandle> store_;
    ClipboardStoreSink sink_;
    ClipboardMonitor monitor_;
};

} // namespace kivo
