#pragma once
// Watches folders and the folders directly below them (or every folder below them), and single files
// in their folder, with inotify. Events wait in the kernel until the next look, so watching needs no
// thread of its own; one that wants to sleep until then waits for the descriptor. A watched folder
// that does not exist yet, or the missing folder of a watched file, is awaited in its nearest
// existing parent.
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

    // Links to folders are not followed at any depth. A file is watched by name in its folder, so
    // that it is seen when it comes, goes or is replaced by a rename.
    explicit InotifyFolderWatcher(std::vector<std::filesystem::path> folders, Depth depth = Depth::oneLevel,
                                  std::vector<std::filesystem::path> files = {});
    ~InotifyFolderWatcher() override;
    InotifyFolderWatcher(const InotifyFolderWatcher&) = delete;
    InotifyFolderWatcher& operator=(const InotifyFolderWatcher&) = delete;

    bool takeChanges() override;
    // Readable while events wait to be taken, some perhaps of no interest (takeChanges tells);
    // -1 when the kernel gave no inotify instance.
    int descriptor() const { return fd_; }

private:
    // Adds a watch for every folder and its subfolders; called again after each change, since
    // folders may have come or gone. Every level: only the folders that came are added, as a
    // walk of a whole deep tree after each change would cost more than the change.
    void arm();
    void watchTree(const std::filesystem::path& folder);
    void watch(const std::filesystem::path& folder);
    bool isWatchedFolder(const std::filesystem::path& folder) const;
    void awaitIn(const std::filesystem::path& parent, std::string name);
    void awaitFolder(const std::filesystem::path& folder);
    void watchFile(const std::filesystem::path& file);

    std::mutex mutex_;
    std::vector<std::filesystem::path> folders_;
    Depth depth_;
    std::vector<std::filesystem::path> files_;
    int fd_ = -1;
    // Set when the kernel refused a watch for want of room: changes there would go unseen.
    bool blind_ = false;
    struct Watch {
        bool everything = false;          // a watched folder: every event counts
        std::vector<std::string> awaited; // else the names of missing folders a parent waits for
        std::vector<std::string> files;   // and the names of watched files in it
        std::filesystem::path folder;     // every level: where new folders below it are
    };
    std::map<int, Watch> watches_;
};

} // namespace kivo
