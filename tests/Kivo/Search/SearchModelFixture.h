/*
 * A SearchModel is wired to in-memory backends and scripted collaborators. Tests set the fields
 * first (withAssistant, macCommands, preferences, usage, callbacks), then call make() or
 * openInMac(), then drive it with setQuery, settle and answerPending. The lambdas in Services
 * capture this and read client, macCommands, accessibilityTrusted and grantAnswer each time they
 * are called, so later changes to those fields take effect. Fields such as isMenuData,
 * whyNotRunning, settingsGuide and commandFolders are handed over as they stand when make() runs.
 * The ranker, client, telemetry, icons and runner only record what reached them, and tests assert
 * on those records.
 */
#pragma once
// A search model on the memory backends (manual time, executor and main queue) with a scripted
// assistant, runner and clipboard, so that a test decides when builds finish, debounces pass and
// answers arrive. The model is built here rather than by AppModel: it is the unit under test,
// and its collaborators are the ones a test scripts.
#include "Kivo/App/MemoryBackends.h"
#include "Kivo/Search/SearchModel.h"
#include "KivoCore/Assistant/BackendError.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/MemoryFolderWatcher.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibility.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "tests/KivoCore/Commands/RowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kivo::searchtest {

using namespace kivo::rows;
using Scope = KivoPreferences::Scope;

// Hits keep the order given. The query is the key that ScriptedRanker::answerWith files the answer
// under. The fixed numbers between the query and the web hit are the same for every answer these
// tests build.
inline SemanticResult answer(const std::string& query, const std::vector<std::pair<Command, double>>& hits,
                             std::optional<WebSearchHit> web = std::nullopt) {
    SemanticResult result{query, {}, 0.1, std::chrono::milliseconds(20), 50, std::move(web)};
    for (const auto& [command, probability] : hits) result.hits.push_back({command, probability});
    return result;
}

// The id joins a fixed prefix, the path and the title, e.g. menuItem("Copy", "Edit") gives
// "menu.app.test/Edit/Copy".
inline Command menuItem(const std::string& title, const std::string& path) {
    return Command("menu.app.test/" + path + "/" + title, title, Command::Kind::menuItem, "", path, "",
                   Command::Target::menuItem(MenuItemRef{}), std::nullopt);
}

// Each call draws a fresh Uuid, so two entries with the same title still differ in id. The target
// carries that same Uuid, which tests compare against what onClipboardItem receives.
inline Command clipboardCommand(const std::string& title) {
    const Uuid id = Uuid::random();
    return Command("clipboard." + id.string(), title, Command::Kind::clipboard, "", "From Clipboard", "",
                   Command::Target::clipboard(id, "com.example.editor"), std::nullopt);
}

// Answers from a table by query; a query without an entry is an unreachable service.
class ScriptedRanker final : public SemanticRanker {
public:
    // Keyed by the exact text the model sends. Tests may also assign an entry directly, e.g. one
    // that throws CancellationError.
    std::map<std::string, std::function<SemanticResult(const std::string&)>> answers;

    // A later answer for the same query replaces the earlier one, and every call for that query
    // returns a copy of it.
    void answerWith(const SemanticResult& result) {
        answers[result.query] = [result](const std::string&) { return result; };
    }
    // The throw happens when rank calls the entry, so the failure reaches the model from inside
    // the request, as a real backend error would.
    void failWith(const std::string& query, const std::string& code) {
        answers[query] = [code](const std::string&) -> SemanticResult { throw BackendError(code); };
    }

    // Only counts the calls; it does no work and ignores the stop token.
    void warmUp(std::stop_token) const override {
        std::lock_guard lock(mutex_);
        ++warmUps_;
    }
    // The query and its minimum probability are recorded before the lookup, so asked() also lists
    // queries that end in "unavailable". The stop token and partial handler are ignored, so no
    // partial answers are ever delivered.
    SemanticResult rank(const std::string& query, double minimumProbability, std::stop_token,
                        const PartialHandler&) const override {
        std::function<SemanticResult(const std::string&)> reply;
        {
            std::lock_guard lock(mutex_);
            asked_.push_back(query);
            minimumProbabilities_.push_back(minimumProbability);
            // The reply is copied out and called after the lock is released, so a reply that
            // throws or blocks does not hold the mutex.
            if (auto found = answers.find(query); found != answers.end()) reply = found->second;
        }
        // An unscripted query fails the way an unreachable service would.
        if (!reply) throw BackendError("unavailable");
        return reply(query);
    }

    // Returns a copy taken under the lock, so the test gets a consistent snapshot even while rank
    // is still appending.
    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    std::vector<double> minimumProbabilities() const {
        std::lock_guard lock(mutex_);
        return minimumProbabilities_;
    }
    int warmUps() const {
        std::lock_guard lock(mutex_);
        return warmUps_;
    }

private:
    // mutable because rank and warmUp are const overrides that still have to record. The mutex
    // guards all three records between the model's calls and the test's reads.
    mutable std::mutex mutex_;
    mutable std::vector<std::string> asked_;
    mutable std::vector<double> minimumProbabilities_;
    mutable int warmUps_ = 0;
};

// Hands out one ranker and records what each ranker was made over.
class ScriptedClient final : public AssistantClient {
public:
    struct Made {
        OvixQuestions::Scope scope;
        std::vector<Command> candidates;
    };

    // Every makeRanker call returns this same pointer, so answers scripted after the model made
    // its ranker still apply.
    std::shared_ptr<ScriptedRanker> ranker = std::make_shared<ScriptedRanker>();
    // When set, the call is still recorded in made and then throws "not_configured".
    bool refuses = false;
    // mutable because makeRanker is const, and it is appended without a lock.
    mutable std::vector<Made> made;

    std::shared_ptr<const SemanticRanker> makeRanker(const OvixQuestions::Scope& scope,
                                                    std::vector<Command> candidates) const override {
        // Recorded before the refusal check, so refused attempts show up in made too.
        made.push_back({scope, candidates});
        if (refuses) throw BackendError("not_configured");
        return ranker;
    }
};

// Appends each signal in call order. Tests compare actions whole through the defaulted operator==.
class RecordingTelemetry final : public UsageSignals {
public:
    struct Action {
        Feature feature;
        Interaction interaction;
        friend bool operator==(const Action&, const Action&) = default;
    };
    std::vector<Feature> features;
    std::vector<Action> actions;
    void featureUsed(Feature feature) override { features.push_back(feature); }
    void actionInvoked(Feature feature, Interaction interaction) override { actions.push_back({feature, interaction}); }
};

// Stands in for the command runner: records what reached it.
struct RecordingRunner {
    // open is the flag exactly as runFile received it. SearchRunTest expects it to equal the run's
    // alternate flag.
    struct FileRun {
        Url file;
        bool open;
        friend bool operator==(const FileRun&, const FileRun&) = default;
    };
    std::vector<ResultRow> rows;
    std::vector<FileRun> files;
};

class RecordingIcons {
public:
    struct Preload {
        std::vector<Command> commands;
        std::stop_token stop;
    };
    std::vector<Preload> preloads;
    // Each preload gets its own stop_source and returns a handle over it. The kept token lets a
    // test see whether the model stopped that preload.
    TaskHandle preload(std::vector<Command> commands) {
        std::stop_source stop;
        preloads.push_back({std::move(commands), stop.get_token()});
        return TaskHandle(stop);
    }
};

class SearchModelTest : public testing::Test {
protected:
    MemoryBackends backends;
    MemoryUserDefaults& defaults = backends.defaults;
    // Preferences and usage share the same in-memory defaults as the backends, so values written
    // before make() are what the model reads.
    KivoPreferences preferences{defaults, {}};
    UsageStore usage{defaults};
    ManualClock& clock = backends.clock;
    ManualScheduler& scheduler = backends.scheduler;
    ManualExecutor& executor = backends.executor;
    ManualMainQueue& main = backends.mainQueue;
    std::shared_ptr<MemoryLogSink> logs = std::make_shared<MemoryLogSink>();
    RecordingTelemetry telemetry;
    RecordingIcons icons;
    // No client means no assistant service is configured.
    std::shared_ptr<ScriptedClient> client;
    // commandList builds a CommandIndex from this vector each time it is called, so tests push or
    // replace entries before reload.
    std::vector<Command> macCommands{app("Mail"), app("Maps"), app("Music"), app("Messages"),
                                     app("Safari"), app("Calendar"), app("Calculator"), keepAwake()};
    std::function<bool(const Command&)> isMenuData;
    RecordingRunner runner;
    // Empty unless a test sets it before make(); SearchRunTest uses it to give rows a reason not
    // to run.
    std::function<std::optional<std::string>(const ResultRow&)> whyNotRunning;
    bool accessibilityTrusted = false;
    // Left null so ranked settings run like any row unless a test points it at a guide before
    // opening.
    SettingsGuide* settingsGuide = nullptr;
    FilesScope::FolderPicker chooseFolders;
    std::function<bool(const Url&, bool)> copyFile;
    // The other apps whose menus the Menus scope reads.
    MemoryAccessibility& otherApps = backends.otherApps;
    // How often "Grant" went on to the desktop, and what it answers.
    int grants = 0;
    std::string grantAnswer = "Accessibility is switched on.";
    FilesScope::RankerMaker fileRanker;
    // None: the commands are read again at every opening.
    FolderWatcher* commandFolders = nullptr;
    // Owned here; each make() call destroys the previous model and builds a new one over the same
    // preferences, usage and recorders.
    std::unique_ptr<SearchModel> model;

    // The recorders, usage and preferences outlive each model, so tests that call make() in a loop
    // reset them themselves.
    SearchModel& make() {
        model = std::make_unique<SearchModel>(SearchModel::Services{
            .preferences = preferences,
            .usage = usage,
            .executor = executor,
            .main = main,
            .scheduler = scheduler,
            .clock = clock,
            .ovixLog = Logger(logs, "dev.mervato.kivo", "ovix"),
            .telemetry = &telemetry,
            .preloadIcons = [this](std::vector<Command> commands) { return icons.preload(std::move(commands)); },
            .resolverContext = [] { return context(); },
            .assistantClient = [this] { return std::shared_ptr<const AssistantClient>(client); },
            .commandList = [this] { return CommandIndex(macCommands); },
            .commandFolders = commandFolders,
            .watchFileFolder = {},
            .isMenuData = isMenuData,
            .runRow = [this](const ResultRow& row) { runner.rows.push_back(row); },
            .whyNotRunning = whyNotRunning,
            .runFile = [this](const Url& file, bool open) { runner.files.push_back({file, open}); },
            .hasAccessibilityPermission = [this] { return accessibilityTrusted; },
            .settingsGuide = settingsGuide,
            .chooseFolders = chooseFolders,
            .copyFile = copyFile,
            .fileRanker = fileRanker,
            .accessibility = &otherApps,
            .appIcon = {},
            .accentColor = {},
            .grantAccessibility =
                [this](std::function<void(const std::string&)> told) {
                    // The answer is delivered synchronously, before grantAccessibility returns.
                    ++grants;
                    told(grantAnswer);
                },
        });
        return *model;
    }

    // Replaces any earlier client. The model sees the new client the next time it calls
    // assistantClient, even if the model already exists. The returned ranker is what tests script
    // answers on.
    ScriptedRanker& withAssistant() {
        client = std::make_shared<ScriptedClient>();
        return *client->ranker;
    }

    // Runs background work and the main-thread hops it posts until nothing is left.
    void settle() { backends.settle(); }

    // A loaded model with the launcher open over no app in the Mac scope.
    SearchModel& openInMac() {
        make();
        // reload's background read must settle before panelDidOpen, so the opening already lists
        // the commands.
        model->reload();
        settle();
        // nullopt means no front app, so there is no app menu to read.
        model->panelDidOpen(std::nullopt);
        settle();
        EXPECT_EQ(model->scope(), Scope::commands);
        return *model;
    }

    // Lets the debounce pass and the scripted assistant answer.
    void answerPending() {
        // Advancing exactly the debounce fires the pending timer, which queues the request on the
        // executor. settle then runs rank and the main-thread hop that delivers the answer.
        scheduler.advance(OvixQuestions::debounce);
        settle();
    }

    // Ids of the rows as currently shown, in display order.
    std::vector<std::string> shownIDs() const { return ids(model->results().rows()); }
};

} // namespace kivo::searchtest
