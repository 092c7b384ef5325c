#pragma once
// The Files scope of the search model: the index over the chosen folders and its preparation off
// the main thread, the folder choice, the per-folder failures, and the name search after a pause
// in typing with its routes. The model owns one and hands it the query while Files is on screen.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Search/SearchHost.h"
#include "KivoCore/Assistant/SemanticResult.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Files/FileIndex.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Bytes.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/Url.h"
#include "Platform/Uuid.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class FilesScope final : public QObject {
    Q_OBJECT

public:
    // The assistant's two ways to rank a file query, made over an index; both run off the main thread.
    struct Ranker {
        std::function<SemanticResult(const std::string& query, std::stop_token stop,
                                     const std::function<void(const SemanticResult&)>& onPartial)>
            rank;
        std::function<SemanticResult(const std::string& query, const std::vector<Command>& shortlist,
                                     std::stop_token stop)>
            shortlist;
    };
    using RankerMaker = std::function<std::optional<Ranker>(std::shared_ptr<FileIndex>)>;

    // What the folder picker is asked to show.
    struct FolderRequest {
        std::string title;
        std::string message;
        bool multipleSelection;
        std::string startFolder;
    };
    // Shows the picker; replies once with the chosen folders, or none when the user cancelled.
    using FolderPicker = std::function<void(const FolderRequest&, std::function<void(std::optional<std::vector<Url>>)>)>;

    static constexpr std::string_view missingBookmark = "Choose this folder again to restore access.";
    static constexpr std::string_view localOnlyReason = "file names stay on this computer";
    // What the index leaves out of a chosen folder here: nothing asks for permission on Linux.
    static constexpr std::string_view pickerMessage =
        "Includes subfolders. Hidden files and folders, and folders you cannot open, are left out.";
    static constexpr int nameHitLimit = 16;
    static constexpr std::size_t shortlistLimit = 12;

    struct Services {
        KivoPreferences& preferences;
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
        const Clock& clock;
        FolderPicker chooseFolders;
        RankerMaker fileRanker;  // none: file names stay local
        std::function<std::optional<QIcon>()> fileManagerIcon;  // none: the system accent
        std::function<std::optional<QColor>(const QIcon&)> accentColor;
        FileIndex::WatchFolder watchFolder;  // none: an index is never scanned again
    };

    FilesScope(SearchHost& host, Services services, QObject* parent = nullptr);
    ~FilesScope() override;

    // Told true while the folder picker is up or the folders are being indexed, so the panel
    // stays put meanwhile; false afterwards.
    std::function<void(bool)> onAccessChange = [](bool) {};

    // Brings the index, the ranker and the off reason up to date with the stored folders.
    void prepare();
    // The Files counterpart of the local search and the assistant request; without an index, why
    // nothing can be searched.
    void search(const std::string& text);
    void cancelSearch();
    void chooseFolders(std::optional<std::string> replacing);
    // Throws the preferences' error when the folders cannot be stored.
    void acceptFolders(const std::vector<Url>& urls, const std::optional<std::string>& replacing);
    void foldersChanged();
    void removeFolder(const std::string& path);

    const std::shared_ptr<FileIndex>& index() const { return index_; }
    bool hasRanker() const { return ranker_.has_value(); }
    // A name search waits for its pause or for the index.
    bool isSearching() const { return searching_; }
    const std::string& offReason() const { return offReason_; }
    // The message of each stored folder that could not be opened, by its path.
    const std::map<std::string, std::string>& fileFolderFailures() const { return failures_; }
    const std::optional<std::string>& fileSelectionError() const { return selectionError_; }
    bool isChoosingFileFolders() const { return isChoosing_; }
    bool isIndexingFiles() const { return isIndexing_; }
    // The accent of the file manager's icon, read again at every preparation.
    const std::optional<QColor>& filesAppColor() const { return appColor_; }

signals:
    void fileFolderFailuresChanged();
    void fileSelectionErrorChanged();
    void isChoosingFileFoldersChanged();
    void isIndexingFilesChanged();
    void filesAppColorChanged();

private:
    struct Prepared {
        std::shared_ptr<FileIndex> index;
        std::map<std::string, std::string> failures;
        std::map<std::string, std::pair<Url, Bytes>> renewed;  // stored path -> folder now, new bookmark
    };
    static Prepared build(const std::vector<std::string>& paths, const std::map<std::string, Bytes>& bookmarks,
                          std::map<std::string, std::string> failures, const FileFolderAccess::Environment& environment,
                          std::shared_ptr<CreationDates> dates, const FileIndex::WatchFolder& watchFolder,
                          std::stop_token stop);
    void apply(Prepared prepared, Uuid generation);
    void searchNames(std::stop_token stop, std::string text, std::vector<LocalHit> folderHits);
    void route(std::string text, std::vector<LocalHit> folderHits, std::vector<LocalHit> nameHits);
    void updateAccessProtection();
    void release(std::shared_ptr<FileIndex> index);
    void setFailures(std::map<std::string, std::string> failures);
    void setSelectionError(std::optional<std::string> error);
    void setChoosing(bool choosing);
    void setIndexing(bool indexing);

    SearchHost& host_;
    Services services_;
    std::map<std::string, std::string> failures_;
    std::optional<std::string> selectionError_;
    bool isChoosing_ = false;
    bool isIndexing_ = false;
    std::optional<QColor> appColor_;
    std::shared_ptr<FileIndex> index_;
    // Outlives each index, so a rebuild after a folder change reads again only folders that changed.
    std::shared_ptr<CreationDates> creationDates_ = std::make_shared<CreationDates>();
    std::optional<Ranker> ranker_;
    std::string offReason_;
    Uuid generation_ = Uuid::random();
    bool attempted_ = false;
    TaskHandle preparation_;
    std::stop_source fileTask_{std::nostopstate};
    Scheduler::Token fileTimer_{};
    TaskHandle fileWork_;
    bool searching_ = false;
};

} // namespace kivo
