#pragma once
// Watches folders and the folders directly below them with inotify. Events wait in the kernel until
// the next look, so watching needs no thread of its own. A watched folder that does not exist yet
// is awaited in its nearest existing parent.
#include "Platform/FolderWatcher.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kivo {

class InotifyFolderWatcher final : public FolderWatcher {
public:
    explicit InotifyFolderWatcher(std::vector<std::filesystem::path> folders);
    ~InotifyFolderWatcher() override;
    InotifyFolderWatcher(const InotifyFolderWatcher&) = delete;
    InotifyFolderWatcher& operator=(const InotifyFolderWatcher&) = delete;

    bool takeChanges() override;

private:
    // Adds a watch for every folder and its subfolders; called again after each change, since
    // folders may have come or gone.
    void arm();
    void watch(const std::filesystem::path& folder);
    void awaitIn(const std::filesystem::path& parent, std::string name);

    std::mutex mutex_;
    std::vector<std::filesystem::path> folders_;
    int fd_ = -1;
    struct Watch {
        bool everything = false;          // a watched folder: every event counts
        std::vector<std::string> awaited; // else the names of missing folders a parent waits for
    };
    std::map<int, Watch> watches_;
};

} // namespace kivo
