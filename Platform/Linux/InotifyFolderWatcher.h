#pragma once
// Watches folders and the folders directly below them (or every folder below them) with inotify.
// Events wait in the kernel until the next look, so watching needs no thread of its own. A watched
// folder that does not exist yet is awaited in its nearest existing parent.
#include "Platform/FolderWatcher.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kivo {

class InotifyFolderWatcher final : public FolderWatcher {
public:
    enum class Depth { oneLevel, everyLevel };

    // Links to folders are not followed at any depth.
    explicit InotifyFolderWatcher(std::vector<std::filesystem::path> folders, Depth depth = Depth::oneLevel);
    ~InotifyFolderWatcher() override;
    InotifyFolderWatcher(const InotifyFolderWatcher&) = delete;
    InotifyFolderWatcher& operator=(const InotifyFolderWatcher&) = delete;

    bool takeChanges() override;

private:
    // Adds a watch for every folder and its subfolders; called again after each change, since
    // folders may have come or gone. Every level: only the folders that came are added, as a
    // walk of a whole deep tree after each change would cost more than the change.
    void arm();
    void watchTree(const std::filesystem::path& folder);
    void watch(const std::filesystem::path& folder);
    bool isWatchedFolder(const std::filesystem::path& folder) const;
    void awaitIn(const std::filesystem::path& parent, std::string name);

    std::mutex mutex_;
    std::vector<std::filesystem::path> folders_;
    Depth depth_;
    int fd_ = -1;
    // Set when the kernel refused a watch for want of room: changes there would go unseen.
    bool blind_ = false;
    struct Watch {
        bool everything = false;          // a watched folder: every event counts
        std::vector<std::string> awaited; // else the names of missing folders a parent waits for
        std::filesystem::path folder;     // every level: where new folders below it are
    };
    std::map<int, Watch> watches_;
};

} // namespace kivo
