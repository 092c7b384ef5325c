#pragma once
// Folders that change when a test says so.
#include "Platform/FolderWatcher.h"

#include <atomic>

namespace kivo {

class MemoryFolderWatcher final : public FolderWatcher {
public:
    void change() { changed_ = true; }
    bool takeChanges() override { return changed_.exchange(false); }

private:
    std::atomic<bool> changed_{false};
};

} // namespace kivo
