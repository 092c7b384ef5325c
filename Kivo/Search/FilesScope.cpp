/*
 * Runs the files scope. prepare opens the stored folder bookmarks and builds a file index on the
 * executor, and apply installs it on the main thread unless generation_ has moved on. search shows
 * matching folder roots at once and waits for the debounce. It then finds file names off the main
 * thread, and route either shows those hits or hands the query to the assistant's ranker.
 * foldersChanged, which both folder edits call, makes a new generation, allows one more
 * preparation, cancels work in flight and releases the old index off the main thread. The failure,
 * selection-error, choosing and indexing setters emit only on a change.
 */
#include "Kivo/Search/FilesScope.h"

#include "Kivo/Search/AssistantRequests.h"
#include "Kivo/Search/SearchResults.h"
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Files/FileNameMatch.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <QPointer>

#include <cstdio>
#include <unordered_set>

namespace kivo {

FilesScope::FilesScope(SearchHost& host, Services services, QObject* parent)
    : QObject(parent), host_(host), services_(std::move(services)), offReason_(SearchSource::noClientReason) {
    // The default picker replies none, which leaves the folders as they were and only ends the
    // choosing state.
    if (!services_.chooseFolders)
        services_.chooseFolders = [](const FolderRequest&, std::function<void(std::optional<std::vector<Url>>)> reply) {
            reply(std::nullopt);
        };
    if (!services_.accentColor) services_.accentColor = [](const QIcon&) { return std::optional<QColor>(); };
}

FilesScope::~FilesScope() {
    preparation_.cancel();
    cancelSearch();
}

// Access protection stays on while the folder picker is open or an index is being prepared.
void FilesScope::updateAccessProtection() { onAccessChange(isChoosing_ || isIndexing_); }

void FilesScope::setFailures(std::map<std::string, std::string> failures) {
    if (failures_ == failures) return;
    failures_ = std::move(failures);
    emit fileFolderFailuresChanged();
}

void FilesScope::setSelectionError(std::optional<std::string> error) {
    if (selectionError_ == error) return;
    selectionError_ = std::move(error);
    emit fileSelectionErrorChanged();
}

void FilesScope::setChoosing(bool choosing) {
    if (isChoosing_ == choosing) return;
    isChoosing_ = choosing;
    emit isChoosingFileFoldersChanged();
}

void FilesScope::setIndexing(bool indexing) {
    if (isIndexing_ == indexing) return;
    isIndexing_ = indexing;
    emit isIndexingFilesChanged();
}

void FilesScope::prepare() {
    // Read at every call: the user may have changed file manager or icon theme meanwhile.
    const std::optional<QIcon> fileManager = services_.fileManagerIcon ? services_.fileManagerIcon() : std::nullopt;
    // No file manager icon means no colour; the signal fires only when the colour differs from the
    // last one.
    if (auto color = fileManager ? services_.accentColor(*fileManager) : std::nullopt; color != appColor_) {
        appColor_ = color;
        emit filesAppColorChanged();
    }

    const auto& preferences = services_.preferences;
    // Nothing is prepared until setup is completed with at least one folder.
    if (!preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty()) return;
    if (!index_) {
        // One attempt per folder list: failed folders wait until the user chooses them again.
        if (attempted_) return;
        attempted_ = true;
        setIndexing(true);
        updateAccessProtection();
        QPointer<FilesScope> self(this);
        MainQueue& main = services_.main;
        // The worker gets copies of the paths, bookmarks and failures, so it reads no preferences.
        // It also gets the generation at start, which apply compares with the current one.
        preparation_ = services_.executor.run(
            TaskPriority::userInitiated,
            [self, &main, generation = generation_, paths = preferences.fileSearchPaths(),
             bookmarks = preferences.fileSearchBookmarks(), failures = failures_,
             environment = preferences.folderEnvironment(), dates = creationDates_,
             watch = services_.watchFolder](std::stop_token stop) {
                auto prepared =
                    std::make_shared<Prepared>(build(paths, bookmarks, failures, environment, dates, watch, stop));
                // A stopped build posts nothing, and its index is dropped with prepared on the
                // worker thread.
                if (stop.stop_requested()) return;
                main.post([self, prepared, generation, stop] {
                    if (!self) return;
                    // A cancelled preparation's index still closes off the main thread.
                    if (stop.stop_requested()) return self->release(std::move(prepared->index));
                    self->apply(std::move(*prepared), generation);
                });
            });
        return;
    }
    // What changed in the folders while nobody looked is scanned again before the first search.
    if (services_.watchFolder)
        services_.executor.run(TaskPriority::utility, [index = index_](std::stop_token) { index->catchUp(); });
    // The ranker is chosen again on each prepare. With no assistant client, the no-client reason
    // stays. A client without the file preference or without a fileRanker leaves the local-only
    // reason. Otherwise a ranker is made over the current index.
    ranker_.reset();
    offReason_ = SearchSource::noClientReason;
    if (!host_.questions().client()) return;
    offReason_ = localOnlyReason;
    if (!preferences.searchFilesWithOvix() || !services_.fileRanker) return;
    ranker_ = services_.fileRanker(index_);
}

FilesScope::Prepared FilesScope::build(const std::vector<std::string>& paths,
                                       const std::map<std::string, Bytes>& bookmarks,
                                       std::map<std::string, std::string> failures,
                                       const FileFolderAccess::Environment& environment,
                                       std::shared_ptr<CreationDates> dates,
                                       const FileIndex::WatchFolder& watchFolder, std::stop_token stop) {
    // Folders that failed before stay failed here. storedPathOf maps each opened folder's resolved
    // path back to the path kept in preferences.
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
            // A bookmark that came back refreshed is recorded with its resolved URL for apply to
            // store.
            if (access.refreshedBookmark()) prepared.renewed.emplace(path, std::pair(access.url(), *access.refreshedBookmark()));
            opened.push_back(std::move(access));
        } catch (const std::exception& error) {
            prepared.failures[path] = error.what();
        }
    }
    // When no folder opened or a stop was requested, only the failures are returned, with no
    // index.
    if (opened.empty() || stop.stop_requested()) return prepared;

    std::vector<Url> folders;
    for (const auto& access : opened) folders.push_back(access.url());
    auto index = std::make_shared<FileIndex>(folders, std::move(opened), environment.homeFolder, std::move(dates),
                                             watchFolder);
    for (const auto& [path, message] : index->failedFolders()) {
        const auto stored = storedPathOf.find(path);
        // Index failures are keyed by the stored path: if stored "/a" resolved to "/b", a failure
        // for "/b" is recorded under "/a".
        prepared.failures[stored == storedPathOf.end() ? path : stored->second] = message;
    }
    index->waitForInitialScan(stop);
    // The first file ranking then finds the files' creation dates in memory.
    if (index->rootCount() > 0 && !stop.stop_requested()) index->warmCreationDatesInBackground();
    // An index with no usable root is not kept, so apply installs none and only the failures are
    // shown.
    if (index->rootCount() > 0) prepared.index = std::move(index);
    return prepared;
}

void FilesScope::apply(Prepared prepared, Uuid generation) {
    // A folder change since the start makes this result stale.
    if (generation != generation_) return release(std::move(prepared.index));
    auto& preferences = services_.preferences;
    for (const auto& [path, renewed] : prepared.renewed)
        preferences.refreshFileSearchBookmark(path, renewed.first, renewed.second);
    index_ = std::move(prepared.index);

    std::map<std::string, std::string> failures;
    for (auto& [path, message] : prepared.failures) {
        const auto renewed = prepared.renewed.find(path);
        // A failure for a renewed folder moves to its new URL's standardized path: "/a" renewed to
        // "/b" is stored under "/b".
        const std::string key = renewed == prepared.renewed.end() ? path : renewed->second.first.standardized().path();
        failures.emplace(key, std::move(message));
    }
    setFailures(std::move(failures));
    preparation_ = {};
    setIndexing(false);
    // With an index, prepare runs again to pick the ranker and, with a folder watcher, catch the
    // index up. Without one, attempted_ stays set, so no new attempt starts until the folders
    // change.
    if (index_) prepare();
    if (host_.scope() == SearchHost::Scope::files) host_.setQuery(host_.query());
    updateAccessProtection();
}

void FilesScope::chooseFolders(std::optional<std::string> replacing) {
    if (isChoosing_) return;
    const auto& home = services_.preferences.folderEnvironment().homeFolder;
    // The picker starts in the home folder, or in "/" when there is none.
    FolderRequest request{replacing ? "Choose Folder Again" : "Choose Search Folders", std::string(pickerMessage),
                          !replacing, home.value_or("/")};
    setSelectionError(std::nullopt);
    setChoosing(true);
    updateAccessProtection();
    QPointer<FilesScope> self(this);
    services_.chooseFolders(request, [self, replacing](std::optional<std::vector<Url>> chosen) {
        if (!self) return;
        // No chosen folders means the picker was dismissed. Errors thrown while accepting become
        // the selection error, and the choosing state ends either way.
        if (chosen) {
            try {
                self->acceptFolders(*chosen, replacing);
            } catch (const std::exception& error) {
                self->setSelectionError(error.what());
            }
        }
        self->setChoosing(false);
        self->updateAccessProtection();
    });
}

void FilesScope::acceptFolders(const std::vector<Url>& urls, const std::optional<std::string>& replacing) {
    if (urls.empty()) return;
    // Failures of the chosen folders, and of the one they replace, are cleared before the folders
    // are rebuilt.
    services_.preferences.authorizeFileSearchFolders(urls, replacing);
    auto failures = failures_;
    for (const Url& url : urls) failures.erase(url.standardized().path());
    if (replacing) failures.erase(*replacing);
    setFailures(std::move(failures));
    setSelectionError(std::nullopt);
    foldersChanged();
    prepare();
}

void FilesScope::foldersChanged() {
    // A new generation makes apply release the result of any preparation still in flight.
    generation_ = Uuid::random();
    attempted_ = false;
    const auto& paths = services_.preferences.fileSearchPaths();
    auto failures = failures_;
    // Failures are kept only for folders still in the preferences.
    std::erase_if(failures, [&](const auto& failure) {
        return std::find(paths.begin(), paths.end(), failure.first) == paths.end();
    });
    setFailures(std::move(failures));
    setIndexing(false);
    preparation_.cancel();
    preparation_ = {};
    cancelSearch();
    const bool shown = host_.scope() == SearchHost::Scope::files;
    // The assistant question is cancelled only when the files scope is on screen, but its answers
    // are cleared in every case.
    if (shown) host_.questions().cancel();
    ranker_.reset();
    release(std::move(index_));
    host_.questions().answers().removeAll();
    updateAccessProtection();
    // Only while the files scope is shown does it prepare and re-run its query here.
    if (shown) {
        prepare();
        host_.setQuery(host_.query());
    }
}

void FilesScope::release(std::shared_ptr<FileIndex> index) {
    if (!index) return;
    // Closing the library's instances frees their file lists and stops our folder watchers, then
    // the folders' access goes: none of it belongs on the main thread.
    services_.executor.run(TaskPriority::utility, [index = std::move(index)](std::stop_token) mutable {
        // This reference to the index is dropped on the executor, so closing it happens off the
        // main thread.
        index.reset();
    });
}

void FilesScope::removeFolder(const std::string& path) {
    services_.preferences.modifyFileSearchPaths([&](std::vector<std::string>& paths) { std::erase(paths, path); });
    foldersChanged();
    const auto& preferences = services_.preferences;
    // Removal prepares whenever folders remain, whether or not the scope is shown.
    if (preferences.fileSearchSetupCompleted() && !preferences.fileSearchPaths().empty()) prepare();
}

void FilesScope::cancelSearch() {
    searching_ = false;
    // Stopping fileTask_ makes the debounce callback and any posted name results return unused.
    fileTask_.request_stop();
    if (fileTimer_) services_.scheduler.cancel(fileTimer_);
    fileTimer_ = {};
    fileWork_.cancel();
}

void FilesScope::search(const std::string& text) {
    cancelSearch();
    if (!index_) {
        // Nothing to search yet: the status line says what stands in the way.
        const auto& preferences = services_.preferences;
        // Without an index, the status reads "choose search folders" before setup or with no
        // folders, "indexing files" while preparing, and "review search folders" otherwise.
        const bool unset = !preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty();
        host_.results().showUnavailable(
            OvixState::off(unset ? "choose search folders" : isIndexing_ ? "indexing files" : "review search folders"));
        return;
    }
    // Results start empty, marked idle when a ranker exists and off with offReason_ otherwise; a
    // blank query stops here.
    host_.results().clear(ranker_ ? OvixState::idle() : OvixState::off(offReason_));
    const std::string trimmed = text::trimmed(text);
    if (trimmed.empty()) return;

    const auto start = services_.clock.now();
    // Folder roots whose names match are shown before the debounce, with their own timing. If
    // there are none and a ranker exists, the assistant is shown waiting.
    std::vector<LocalHit> folderHits = index_->rootNameHits(trimmed);
    if (!folderHits.empty()) {
        host_.results().showHits(folderHits, std::nullopt);
        host_.results().setLocalTime(services_.clock.now() - start);
    } else if (ranker_) {
        host_.results().setOvix(OvixState::waiting());
    }

    std::stop_source stop;
    fileTask_ = stop;
    searching_ = true;
    QPointer<FilesScope> self(this);
    // Name search starts only after the debounce, and only if no newer search or cancel has
    // stopped this one.
    fileTimer_ = services_.scheduler.schedule(
        OvixQuestions::fileDebounce, [self, stop, trimmed, folderHits = std::move(folderHits)]() mutable {
            if (!self || stop.stop_requested()) return;
            self->searchNames(stop.get_token(), std::move(trimmed), std::move(folderHits));
        });
}

void FilesScope::searchNames(std::stop_token stop, std::string text, std::vector<LocalHit> folderHits) {
    QPointer<FilesScope> self(this);
    MainQueue& main = services_.main;
    const Clock& clock = services_.clock;
    // The index is captured by shared pointer, so it stays alive until this search ends even if it
    // is released meanwhile.
    fileWork_ = services_.executor.run(
        TaskPriority::userInitiated,
        [self, &main, &clock, stop, index = index_, text = std::move(text), folderHits = std::move(folderHits)](
            std::stop_token) mutable {
            const auto start = clock.now();
            auto hits = index->filenameHits(text, nameHitLimit);
            const auto took = clock.now() - start;
            main.post([self, stop, text, folderHits, hits = std::move(hits), took]() mutable {
                if (!self || stop.stop_requested()) return;
                self->host_.results().setLocalTime(took);
                self->route(std::move(text), std::move(folderHits), std::move(hits));
            });
        });
}

void FilesScope::route(std::string text, std::vector<LocalHit> folderHits, std::vector<LocalHit> nameHits) {
    searching_ = false;
    const bool hadFolderHits = !folderHits.empty();
    // Folder hits go first, so deduplicating by command id keeps a folder hit over a name hit with
    // the same id.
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
    // With validateShortlist true, the results stay local only without a ranker, with folder hits,
    // or with an exact name match; strong matches alone go on to be checked.
    const bool local = !ranker_ || hadFolderHits || anyExact || (!validateShortlist && !strong.empty());
    const bool logRoute = OvixQuestions::fileRouteLoggingEnabled();
    if (local) {
        // The route name prefers exact-local, then local-only when there is no ranker, and
        // otherwise strong-local.
        const char* name = anyExact ? "exact-local" : !ranker_ ? "local-only" : "strong-local";
        if (logRoute) {
            std::printf("[kivo-file-route] route=%s matches=%zu\n", name, kept.size());
            std::fflush(stdout);
        }
        // With a ranker, the assistant line goes back to idle; without one, no assistant state is
        // passed.
        host_.results().showHits(std::move(kept), ranker_ ? std::optional(OvixState::idle()) : std::nullopt);
        return;
    }

    // The shortlist check needs strong matches and a ranker that offers shortlist; otherwise the
    // ranker searches broadly.
    const bool validate = validateShortlist && !strong.empty() && ranker_->shortlist;
    if (logRoute) {
        std::printf("[kivo-file-route] route=%s strong=%zu\n", validate ? "validate-shortlist" : "broad-search",
                    strong.size());
        std::fflush(stdout);
    }
    SearchHost::RankCallback rank = ranker_->rank;
    if (validate) {
        // At most shortlistLimit strong matches are checked, taken as the first ones in hit order.
        if (strong.size() > shortlistLimit) strong.erase(strong.begin() + shortlistLimit, strong.end());
        // The shortlist is asked first, and a stop after it throws CancellationError. If it
        // confirms nothing, a broad rank runs, and the result sums both calls' latency and input
        // tokens.
        rank = [ranker = *ranker_, strong](const std::string& query, std::stop_token stop,
                                           const SemanticRanker::PartialHandler& onPartial) {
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
    host_.questions().ask(text, std::move(rank), offReason_, Seconds{0}, true);
}

} // namespace kivo
