#include "Kivo/Search/FilesScope.h"

#include "Kivo/Search/SearchModel.h"
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Files/FileNameMatch.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <QPointer>

#include <cstdio>
#include <unordered_set>

namespace kivo {

FilesScope::FilesScope(SearchModel& model) : model_(model), offReason_(SearchModel::noClientReason) {}

FilesScope::~FilesScope() {
    preparation_.cancel();
    cancelSearch();
}

void FilesScope::updateAccessProtection() {
    model_.onFileAccessChange(model_.isChoosingFileFolders_ || model_.isIndexingFiles_);
}

void FilesScope::prepare() {
    // Read at every call: the user may have changed file manager or icon theme meanwhile.
    const std::optional<QIcon> fileManager =
        model_.services_.fileManagerIcon ? model_.services_.fileManagerIcon() : std::nullopt;
    model_.assign(model_.filesAppColor_, fileManager ? model_.services_.accentColor(*fileManager) : std::nullopt,
                  &SearchModel::filesAppColorChanged);

    const auto& preferences = model_.services_.preferences;
    if (!preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty()) return;
    if (!index_) {
        // One attempt per folder list: failed folders wait until the user chooses them again.
        if (attempted_) return;
        attempted_ = true;
        model_.assign(model_.isIndexingFiles_, true, &SearchModel::isIndexingFilesChanged);
        updateAccessProtection();
        QPointer<SearchModel> self(&model_);
        MainQueue& main = model_.services_.main;
        preparation_ = model_.services_.executor.run(
            TaskPriority::userInitiated,
            [self, &main, generation = generation_, paths = preferences.fileSearchPaths(),
             bookmarks = preferences.fileSearchBookmarks(), failures = model_.fileFolderFailures_,
             environment = preferences.folderEnvironment(), dates = creationDates_,
             watch = model_.services_.watchFileFolder](std::stop_token stop) {
                auto prepared =
                    std::make_shared<Prepared>(build(paths, bookmarks, failures, environment, dates, watch, stop));
                if (stop.stop_requested()) return;
                main.post([self, prepared, generation, stop] {
                    if (!self) return;
                    // A cancelled preparation's index still closes off the main thread.
                    if (stop.stop_requested()) return self->files_->release(std::move(prepared->index));
                    self->files_->apply(std::move(*prepared), generation);
                });
            });
        return;
    }
    // What changed in the folders while nobody looked is scanned again before the first search.
    if (model_.services_.watchFileFolder)
        model_.services_.executor.run(TaskPriority::utility, [index = index_](std::stop_token) { index->catchUp(); });
    ranker_.reset();
    offReason_ = SearchModel::noClientReason;
    if (!model_.backend_) return;
    offReason_ = localOnlyReason;
    if (!preferences.searchFilesWithOvix() || !model_.services_.fileRanker) return;
    ranker_ = model_.services_.fileRanker(index_);
}

FilesScope::Prepared FilesScope::build(const std::vector<std::string>& paths,
                                       const std::map<std::string, Bytes>& bookmarks,
                                       std::map<std::string, std::string> failures,
                                       const FileFolderAccess::Environment& environment,
                                       std::shared_ptr<CreationDates> dates,
                                       const FileIndex::WatchFolder& watchFolder, std::stop_token stop) {
    Prepared prepared{nullptr, std::move(failures), {}};
    std::vector<FileFolderAccess> opened;
    std::map<std::string, std::string> storedPathOf;
    for (const std::string& path : paths) {
        if (stop.stop_requested()) break;
        if (prepared.failures.contains(path)) continue;
        const auto bookmark = bookmarks.find(path);
        if (bookmark == bookmarks.end()) {
            prepared.failures[path] = std::string(missingBookmark);
            continue;
        }
        try {
            FileFolderAccess access(bookmark->second, environment);
            storedPathOf[access.url().path()] = path;
            if (access.refreshedBookmark()) prepared.renewed.emplace(path, std::pair(access.url(), *access.refreshedBookmark()));
            opened.push_back(std::move(access));
        } catch (const std::exception& error) {
            prepared.failures[path] = error.what();
        }
    }
    if (opened.empty() || stop.stop_requested()) return prepared;

    std::vector<Url> folders;
    for (const auto& access : opened) folders.push_back(access.url());
    auto index = std::make_shared<FileIndex>(folders, std::move(opened), environment.homeFolder, std::move(dates),
                                             watchFolder);
    for (const auto& [path, message] : index->failedFolders()) {
        const auto stored = storedPathOf.find(path);
        prepared.failures[stored == storedPathOf.end() ? path : stored->second] = message;
    }
    index->waitForInitialScan(stop);
    // The first file ranking then finds the files' creation dates in memory.
    if (index->rootCount() > 0 && !stop.stop_requested()) index->warmCreationDatesInBackground();
    if (index->rootCount() > 0) prepared.index = std::move(index);
    return prepared;
}

void FilesScope::apply(Prepared prepared, Uuid generation) {
    // A folder change since the start makes this result stale.
    if (generation != generation_) return release(std::move(prepared.index));
    auto& preferences = model_.services_.preferences;
    for (const auto& [path, renewed] : prepared.renewed)
        preferences.refreshFileSearchBookmark(path, renewed.first, renewed.second);
    index_ = std::move(prepared.index);

    std::map<std::string, std::string> failures;
    for (auto& [path, message] : prepared.failures) {
        const auto renewed = prepared.renewed.find(path);
        const std::string key = renewed == prepared.renewed.end() ? path : renewed->second.first.standardized().path();
        failures.emplace(key, std::move(message));
    }
    model_.assign(model_.fileFolderFailures_, std::move(failures), &SearchModel::fileFolderFailuresChanged);
    preparation_ = {};
    model_.assign(model_.isIndexingFiles_, false, &SearchModel::isIndexingFilesChanged);
    if (index_) prepare();
    if (model_.scope_ == SearchModel::Scope::files) model_.setQuery(model_.query_);
    updateAccessProtection();
}

void FilesScope::chooseFolders(std::optional<std::string> replacing) {
    if (model_.isChoosingFileFolders_) return;
    const auto& home = model_.services_.preferences.folderEnvironment().homeFolder;
    FolderRequest request{replacing ? "Choose Folder Again" : "Choose Search Folders", std::string(pickerMessage),
                          !replacing, home.value_or("/")};
    model_.assign(model_.fileSelectionError_, std::optional<std::string>(), &SearchModel::fileSelectionErrorChanged);
    model_.assign(model_.isChoosingFileFolders_, true, &SearchModel::isChoosingFileFoldersChanged);
    updateAccessProtection();
    QPointer<SearchModel> self(&model_);
    model_.services_.chooseFolders(request, [self, replacing](std::optional<std::vector<Url>> chosen) {
        if (!self) return;
        FilesScope& files = *self->files_;
        if (chosen) {
            try {
                files.acceptFolders(*chosen, replacing);
            } catch (const std::exception& error) {
                self->assign(self->fileSelectionError_, std::optional<std::string>(error.what()),
                             &SearchModel::fileSelectionErrorChanged);
            }
        }
        self->assign(self->isChoosingFileFolders_, false, &SearchModel::isChoosingFileFoldersChanged);
        files.updateAccessProtection();
    });
}

void FilesScope::acceptFolders(const std::vector<Url>& urls, const std::optional<std::string>& replacing) {
    if (urls.empty()) return;
    model_.services_.preferences.authorizeFileSearchFolders(urls, replacing);
    auto failures = model_.fileFolderFailures_;
    for (const Url& url : urls) failures.erase(url.standardized().path());
    if (replacing) failures.erase(*replacing);
    model_.assign(model_.fileFolderFailures_, std::move(failures), &SearchModel::fileFolderFailuresChanged);
    model_.assign(model_.fileSelectionError_, std::optional<std::string>(), &SearchModel::fileSelectionErrorChanged);
    foldersChanged();
    prepare();
}

void FilesScope::foldersChanged() {
    generation_ = Uuid::random();
    attempted_ = false;
    const auto& paths = model_.services_.preferences.fileSearchPaths();
    auto failures = model_.fileFolderFailures_;
    std::erase_if(failures, [&](const auto& failure) {
        return std::find(paths.begin(), paths.end(), failure.first) == paths.end();
    });
    model_.assign(model_.fileFolderFailures_, std::move(failures), &SearchModel::fileFolderFailuresChanged);
    model_.assign(model_.isIndexingFiles_, false, &SearchModel::isIndexingFilesChanged);
    preparation_.cancel();
    preparation_ = {};
    cancelSearch();
    if (model_.scope_ == SearchModel::Scope::files) model_.cancelSemanticTask();
    ranker_.reset();
    release(std::move(index_));
    model_.answers_.removeAll();
    updateAccessProtection();
    if (model_.scope_ == SearchModel::Scope::files) {
        prepare();
        model_.setQuery(model_.query_);
    }
}

void FilesScope::release(std::shared_ptr<FileIndex> index) {
    if (!index) return;
    // Closing the library's instances waits for their watchers (up to a tenth of a second each),
    // then the folders' access goes: neither belongs on the main thread.
    model_.services_.executor.run(TaskPriority::utility, [index = std::move(index)](std::stop_token) mutable {
        index.reset();
    });
}

void FilesScope::removeFolder(const std::string& path) {
    model_.services_.preferences.modifyFileSearchPaths(
        [&](std::vector<std::string>& paths) { std::erase(paths, path); });
    foldersChanged();
    const auto& preferences = model_.services_.preferences;
    if (preferences.fileSearchSetupCompleted() && !preferences.fileSearchPaths().empty()) prepare();
}

void FilesScope::cancelSearch() {
    searching_ = false;
    fileTask_.request_stop();
    if (fileTimer_) model_.services_.scheduler.cancel(fileTimer_);
    fileTimer_ = {};
    fileWork_.cancel();
}

void FilesScope::search(const std::string& text) {
    cancelSearch();
    model_.local_.clear();
    model_.parsed_ = {};
    model_.assign(model_.localTime_, Clock::Duration{}, &SearchModel::localTimeChanged);
    model_.setResultRows({});
    model_.setOvix(ranker_ ? OvixState::idle() : OvixState::off(offReason_));
    const std::string trimmed = text::trimmed(text);
    if (trimmed.empty()) return;

    const auto start = model_.services_.clock.now();
    std::vector<LocalHit> folderHits = index_->rootNameHits(trimmed);
    if (!folderHits.empty()) {
        model_.local_ = folderHits;
        model_.keepingSelection([&] { model_.setResultRows(model_.merged(std::nullopt, false)); });
        model_.assign(model_.localTime_, model_.services_.clock.now() - start, &SearchModel::localTimeChanged);
    } else if (ranker_) {
        model_.setOvix(OvixState::waiting());
    }

    std::stop_source stop;
    fileTask_ = stop;
    searching_ = true;
    QPointer<SearchModel> self(&model_);
    fileTimer_ = model_.services_.scheduler.schedule(
        OvixQuestions::fileDebounce, [self, stop, trimmed, folderHits = std::move(folderHits)]() mutable {
            if (!self || stop.stop_requested()) return;
            self->files_->searchNames(stop.get_token(), std::move(trimmed), std::move(folderHits));
        });
}

void FilesScope::searchNames(std::stop_token stop, std::string text, std::vector<LocalHit> folderHits) {
    QPointer<SearchModel> self(&model_);
    MainQueue& main = model_.services_.main;
    const Clock& clock = model_.services_.clock;
    fileWork_ = model_.services_.executor.run(
        TaskPriority::userInitiated,
        [self, &main, &clock, stop, index = index_, text = std::move(text), folderHits = std::move(folderHits)](
            std::stop_token) mutable {
            const auto start = clock.now();
            auto hits = index->filenameHits(text, nameHitLimit);
            const auto took = clock.now() - start;
            main.post([self, stop, text, folderHits, hits = std::move(hits), took]() mutable {
                if (!self || stop.stop_requested()) return;
                self->assign(self->localTime_, took, &SearchModel::localTimeChanged);
                self->files_->route(std::move(text), std::move(folderHits), std::move(hits));
            });
        });
}

void FilesScope::route(std::string text, std::vector<LocalHit> folderHits, std::vector<LocalHit> nameHits) {
    searching_ = false;
    const bool hadFolderHits = !folderHits.empty();
    std::vector<LocalHit> kept = std::move(folderHits);
    kept.insert(kept.end(), std::make_move_iterator(nameHits.begin()), std::make_move_iterator(nameHits.end()));
    std::unordered_set<std::string> ids;
    std::erase_if(kept, [&](const LocalHit& hit) { return !ids.insert(hit.command.id()).second; });

    std::vector<Command> strong;
    bool anyExact = false;
    for (const LocalHit& hit : kept) {
        const auto strength = FileNameMatch::strength(text, hit.command.title());
        anyExact = anyExact || strength == FileNameMatch::Strength::exact;
        if (strength != FileNameMatch::Strength::weak) strong.push_back(hit.command);
    }
    const bool validateShortlist = true;
    const bool local = !ranker_ || hadFolderHits || anyExact || (!validateShortlist && !strong.empty());
    const bool logRoute = OvixQuestions::fileRouteLoggingEnabled();
    if (local) {
        const char* name = anyExact ? "exact-local" : !ranker_ ? "local-only" : "strong-local";
        if (logRoute) {
            std::printf("[kivo-file-route] route=%s matches=%zu\n", name, kept.size());
            std::fflush(stdout);
        }
        model_.local_ = std::move(kept);
        model_.keepingSelection([&] {
            if (ranker_) model_.setOvix(OvixState::idle());
            model_.setResultRows(model_.merged(std::nullopt, false));
        });
        return;
    }

    const bool validate = validateShortlist && !strong.empty() && ranker_->shortlist;
    if (logRoute) {
        std::printf("[kivo-file-route] route=%s strong=%zu\n", validate ? "validate-shortlist" : "broad-search",
                    strong.size());
        std::fflush(stdout);
    }
    SearchModel::RankCallback rank = ranker_->rank;
    if (validate) {
        if (strong.size() > shortlistLimit) strong.erase(strong.begin() + shortlistLimit, strong.end());
        rank = [ranker = *ranker_, strong](const std::string& query, std::stop_token stop,
                                           const SearchModel::PartialHandler& onPartial) {
            SemanticResult checked = ranker.shortlist(query, strong, stop);
            if (stop.stop_requested()) throw CancellationError();
            if (!checked.hits.empty()) return checked;
            SemanticResult broad = ranker.rank(query, stop, onPartial);
            return SemanticResult{broad.query,
                                  std::move(broad.hits),
                                  broad.noneProbability,
                                  checked.latency + broad.latency,
                                  checked.inputTokens + broad.inputTokens,
                                  std::nullopt};
        };
    }
    model_.askOvix(text, std::move(rank), offReason_, Seconds{0}, true);
}

} // namespace kivo
