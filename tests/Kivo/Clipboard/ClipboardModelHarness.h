/*
 * Builds a ClipboardModel over a real ClipboardStore file in a temporary folder, with every other
 * service replaced by a test double that records what the model asks of it. `openStore` hands the
 * model a FailingStore and keeps a pointer to it, so tests can read its write logs or make its
 * operations throw. A test seeds the file, calls `startOpen`, drives the model, and calls `settle`
 * before checking. Fields such as `board`, `readsImages`, `openFails` and `openedReadOnly` change
 * what gets wired in, so they must be set before `make` or before the history starts.
 */
#pragma once
// The history controller over a real store in a temp folder, with every thread hop held until the
// test lets it go: store work waits on a manual executor (the gate), results on a manual main
// queue, timers on a manual clock. The store can be told to fail an operation.
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardStoreSink.h"
#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardStore.h"
#include "KivoClipboard/ClipboardTagger.h"
#include "KivoClipboard/StoredTime.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "../../Support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kivo::test {

// 3650 days, 1 GiB (1 << 30 bytes) and 10,000 entries. Seeds are dated from 1,700,000,000 s and
// the clock starts 100,000 s later, about 28 hours, so pruning keeps every seed.
inline ClipboardLimits roomyLimits() { return {.retentionDays = 3650, .bytes = 1 << 30, .count = 10'000, .tokenLifetime = {}}; }

// Returns whatever its public fields hold. `setEnabled` and `write` both fire `onChange`, so the
// model reacts as it does to a real settings change.
class FakeSettings final : public ClipboardModelSettings {
public:
    ClipboardLimits limits() const override { return currentLimits; }
    std::string separator() const override { return currentSeparator; }
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value) override {
        enabled = value;
        onChange();
    }
    void setOnChange(std::function<void()> callback) override { onChange = std::move(callback); }
    // A write of a setting, as the settings object reports it.
    void write() { onChange(); }

    ClipboardLimits currentLimits = roomyLimits();
    std::string currentSeparator = "\n";
    bool enabled = true;
    // Starts as a no-op, so a write before the model registers its callback does not call an empty
    // function.
    std::function<void()> onChange = [] {};
};

// Logs each call as a string, with the count after "rebase", so tests can compare the exact call
// order.
class FakeMonitor final : public ClipboardModelMonitor {
public:
    void start() override { events.push_back("start"); }
    void stop() override { events.push_back("stop"); }
    void rebase(std::int64_t count) override { events.push_back("rebase " + std::to_string(count)); }
    std::vector<std::string> events;
};

// The real monitor recording into the harness's store, as ClipboardMonitorHandle does in the app.
class StoreMonitor final : public ClipboardModelMonitor {
public:
    StoreMonitor(ClipboardStore& store, Pasteboard& board, ClipboardPreferences& preferences,
                 ClipboardMonitor::Services services)
        : sink_(store), monitor_(board, preferences, sink_, std::move(services)) {
        // Forwards the real monitor's callbacks to this adapter's own `onChange` and `onStatus`,
        // which the model sets.
        monitor_.onChange = [this] { onChange(); };
        monitor_.onStatus = [this](std::optional<std::string> message) { onStatus(std::move(message)); };
    }
    void start() override { monitor_.start(); }
    void stop() override { monitor_.stop(); }
    // Re-basing only overwrites the monitor's change count; it neither stops nor restarts it.
    void rebase(std::int64_t count) override { monitor_.changeCount = count; }

private:
    ClipboardStoreSink sink_;
    ClipboardMonitor monitor_;
};

// The real store with failures on request and a log of the searches it answered.
class FailingStore final : public ClipboardHistoryStore {
public:
    // Lists the calls a test can make fail; `count`, `byteCount`, `entry`, `imagesWithoutText` and
    // `unreadableRows` have no failure.
    enum class Op { prune, search, strongMatch, setPinned, rename, deleteEntries, clear, payload, thumbnail, setImageText };

    explicit FailingStore(const std::filesystem::path& file) : store(file) {}

    std::size_t count() const override { return store.count(); }
    std::int64_t byteCount() const override { return store.byteCount(); }
    std::optional<ClipboardEntry> entry(const Uuid& id) const override { return store.entry(id); }
    std::vector<ClipboardEntry> search(std::string_view query, ClipboardFilter filter, std::size_t limit,
                                       std::stop_token stop) override {
        // The failure check comes first, so a failing search, payload read, thumbnail read or pin
        // is not logged.
        check(Op::search);
        searches.push_back({std::string(query), filter, limit});
        return store.search(query, filter, limit, stop);
    }
    std::optional<ClipboardEntry> strongMatch(std::string_view text, std::stop_token stop) override {
        check(Op::strongMatch);
        return store.strongMatch(text, stop);
    }
    ClipboardPayload payload(const Uuid& id) override {
        check(Op::payload);
        payloadReads.push_back(id);
        return store.payload(id);
    }
    std::optional<Bytes> thumbnail(const Uuid& id) override {
        check(Op::thumbnail);
        thumbnailReads.push_back(id);
        return store.thumbnail(id);
    }
    std::vector<Uuid> imagesWithoutText() const override { return store.imagesWithoutText(); }
    void setImageText(const Uuid& id, std::string_view text, const ClipboardLimits& limits) override {
        check(Op::setImageText);
        store.setImageText(id, text, limits);
    }
    void setPinned(const Uuid& id, bool pinned, Date now) override {
        check(Op::setPinned);
        pinWrites.push_back(id);
        store.setPinned(id, pinned, now);
        // Runs only after a successful write.
        afterPin();
    }
    void rename(const Uuid& id, std::string_view title) override {
        check(Op::rename);
        store.rename(id, title);
    }
    void deleteEntries(const std::vector<Uuid>& ids) override {
        check(Op::deleteEntries);
        store.deleteEntries(ids);
    }
    void clear(bool includingPinned) override {
        check(Op::clear);
        store.clear(includingPinned);
    }
    void prune(const ClipboardLimits& limits, Date now) override {
        // Counted before the check, so failing prunes are counted too.
        ++prunes;
        check(Op::prune);
        store.prune(limits, now);
    }
    std::vector<std::int64_t> unreadableRows() const override { return store.unreadableRows(); }
    std::optional<std::string> readOnlyReason() const override {
        // A reason set by the test overrides whatever the real store reports.
        return readOnly ? readOnly : store.readOnlyReason();
    }
    // Reopening fails while a read-only reason is set; otherwise the real store decides.
    bool reopenForWriting() override { return !readOnly && store.reopenForWriting(); }

    struct Search {
        std::string query;
        ClipboardFilter filter;
        std::size_t limit;
    };

    ClipboardStore store;
    std::map<Op, ClipboardError::Case> failures;
    std::vector<Search> searches;
    std::vector<Uuid> payloadReads;
    std::vector<Uuid> pinWrites;
    std::vector<Uuid> thumbnailReads;
    int prunes = 0;
    std::function<void()> afterPin = [] {};
    // Reported as why the file can only be read (root writes to any folder the tests make).
    std::optional<std::string> readOnly;

private:
    void check(Op op) const {
        // The entry stays in the map, so every later call of that operation throws the same case
        // until the test erases it.
        if (auto found = failures.find(op); found != failures.end()) throw ClipboardError(found->second);
    }
};

// `seconds` is added to the base time 1,700,000,000 s, so {"two", 1} is one second newer than a
// seed left at 0. `token` picks the category tag.
struct Seed {
    std::string text;
    double seconds = 0;
    bool pinned = false;
    ClipboardKind kind = ClipboardKind::text;
    bool token = false;
};

class ModelHarness {
public:
    // The runtime folder must exist before the model can use it as its temporary root.
    ModelHarness() : file(folder.path() / "Kivo/Clipboard/history.sqlite") {
        std::filesystem::create_directories(runtime);
        preferences.setEnabled(true);
        make();
    }

    // Can be called again after changing fields such as `readsImages`. It replaces `model`, and
    // the new services capture the current field values.
    void make() {
        model = std::make_unique<ClipboardModel>(ClipboardModel::Services{
            .settings = settings,
            .storeThread = storeThread,
            .executor = executor,
            .main = main,
            .scheduler = scheduler,
            .clock = clock,
            .openStore =
                [this](const std::filesystem::path& path) {
                    // Fails before any store exists, so `store` keeps its earlier value.
                    if (openFails) throw ClipboardError(ClipboardError::Case::storage);
                    auto opened = std::make_shared<FailingStore>(path);
                    opened->readOnly = openedReadOnly;
                    // Time passes between two pin writes, as it does on a real disk.
                    opened->afterPin = [this] { clock.advance(Seconds(1)); };
                    // Each open replaces the kept pointer, so a reopened history gets a new
                    // FailingStore with fresh logs and no failures.
                    store = opened;
                    return std::static_pointer_cast<ClipboardHistoryStore>(opened);
                },
            .defaultFile = [this] { return file; },
            .makeMonitor =
                [this](std::shared_ptr<ClipboardHistoryStore>) -> std::unique_ptr<ClipboardModelMonitor> {
                    // The real monitor writes through the harness's kept `store` rather than the
                    // store passed in, with the harness's scheduler, clock and queues.
                    if (board)
                        return std::make_unique<StoreMonitor>(
                            store->store, *board, preferences,
                            ClipboardMonitor::Services{scheduler, clock, executor, main,
                                                       [] { return std::optional<RunningApplication>(); },
                                                       [](ClipboardKind kind, const std::string& text,
                                                          const std::string& name, const std::string& id,
                                                          const std::optional<Url>& page, const std::vector<Url>& files) {
                                                           return ClipboardTagger::tags(kind, text, name, id, page, files);
                                                       },
                                                       {}, Logger(log, "dev.mervato.kivo", "clipboard")});
                    // The model owns the fake, and `monitor` only borrows it. `monitor` stays null
                    // while the real monitor is used.
                    auto made = std::make_unique<FakeMonitor>();
                    monitor = made.get();
                    return made;
                },
            .changeCount = [this] { return board ? board->changeCount() : changeCount; },
            .copy =
                [this](const ClipboardPayload& payload) {
                    // With `copyWorks` false, the copy reports failure and records nothing.
                    if (!copyWorks) return false;
                    copied.push_back(payload);
                    return true;
                },
            .fileExists = [](const std::string& path) { return std::filesystem::exists(path); },
            .recognizeText = readsImages ? std::function<std::string(const std::vector<Bytes>&, std::stop_token)>(
                                               [this](const std::vector<Bytes>& images, std::stop_token stop) {
                                                   return recognize(images, stop);
                                               })
                                         : nullptr,
            .temporaryRoot = [this] { return runtime; },
            .chooseExportLocation =
                [this](ClipboardExport::Target target,
                       std::function<void(std::optional<std::filesystem::path>)> reply) {
                    // The export dialog stays open until the test calls `pendingExport` with an
                    // answer.
                    exportTargets.push_back(target);
                    pendingExport = std::move(reply);
                },
            .performDrag = {},
            .dragReadTimeout = dragReadTimeout,
            .log = Logger(log, "dev.mervato.kivo", "clipboard"),
        });
        // Each paste is recorded and answered at once with `pasteAnswer`, which is empty unless
        // the test sets it.
        model->uses().onPaste = [this](const ClipboardPayload& payload, const std::optional<RunningApplication>& into,
                                ClipboardModel::Reply reply) {
            pasted.push_back({payload, into});
            reply(pasteAnswer);
        };
        model->uses().onInteraction = [this](bool paste) { interactions.push_back(paste); };
    }

    // Lets every held hop go until nothing is left.
    void settle() {
        // All three queues run on each pass, because the operands of `+` are all evaluated. The
        // loop repeats while any of them did work, since work on one queue can post to another.
        while (storeThread.runAll() + executor.runAll() + main.drain() > 0) {
        }
    }
    // Runs the real monitor's next pass, with its work.
    void pass() {
        // Advances the clock by exactly one recording interval, so the monitor's scheduled pass
        // falls due.
        clock.advance(Seconds(ClipboardMonitor::recordingInterval));
        scheduler.runDue();
        settle();
    }
    // Started, opened for pasting and settled, over the given copies (the first is the oldest).
    void startOpen(const std::vector<Seed>& seeds = {}) {
        seed(seeds);
        // Recording starts before the panel opens. The model then opens for pasting into a sample
        // application with process id 42.
        model->recording().start(std::nullopt, true);
        settle();
        model->open(ClipboardModel::Mode::paste, RunningApplication{"org.example.editor", "Editor", 42, {}, true});
        settle();
    }
    void seed(const std::vector<Seed>& seeds) {
        // Nothing to write: a file the test prepared is left for the model to open.
        if (seeds.empty()) return;
        // Writes through its own store on the file before the model opens it. A repeated text
        // overwrites the earlier id in `ids`.
        ClipboardStore writer(file);
        for (const auto& s : seeds) {
            std::vector<ClipboardTag> tags{{ClipboardTag::Key::category, s.token ? "token" : "text"}};
            // A file seed stores its text as one file URL; every other kind stores plain text.
            ClipboardPayload payload = s.kind == ClipboardKind::file
                                           ? ClipboardPayload::files({Url::fileURL(s.text)})
                                           : ClipboardPayload::text(s.text);
            ids[s.text] = writer
                              .save(ClipboardEntry(Uuid::random(), s.text, s.text, s.kind, "org.example.notes", "Notes",
                                                   StoredTime::date(1'700'000'000.0 + s.seconds), s.pinned, 0, tags),
                                    payload, {}, roomyLimits(), StoredTime::date(1'700'000'000.0 + s.seconds))
                              .id;
        }
    }
    // A copy of the given files, titled and written as the monitor records one.
    Uuid seedFiles(const std::vector<std::string>& paths, double seconds = 0) {
        std::vector<Url> urls;
        std::string text;
        for (const auto& path : paths) {
            urls.push_back(Url::fileURL(path));
            // Joins the paths with newlines and no trailing newline, as `isMedia` expects.
            text += (text.empty() ? "" : "\n") + path;
        }
        const std::string name = std::filesystem::path(paths.front()).filename().string();
        // Worked case: {"/x/a.png", "/x/b.png"} is titled "2 files · a.png"; a single path is
        // titled by its name alone.
        const std::string title = paths.size() == 1 ? name : std::to_string(paths.size()) + " files \u00b7 " + name;
        ClipboardStore writer(file);
        const Uuid id = writer
                            .save(ClipboardEntry(Uuid::random(), title, text, ClipboardKind::file, "org.gnome.Nautilus",
                                                 "Files", StoredTime::date(1'700'000'000.0 + seconds), false, 0, {}),
                                  ClipboardPayload::files(urls), {}, roomyLimits(), StoredTime::date(1'700'000'000.0 + seconds))
                            .id;
        // Keyed by title rather than by text, so use the title to look the id up.
        ids[title] = id;
        return id;
    }
    // An image copy whose items hold the given data, typed `type`, with a stored thumbnail.
    Uuid seedImage(const std::string& title, double seconds, const std::vector<Bytes>& items,
                   const std::string& type = "public.png", const Bytes& thumbnail = {}) {
        ClipboardPayload payload;
        // Each item holds one representation, of type `type`.
        for (const auto& data : items) payload.items.push_back({{type, data}});
        // Through the open store when there is one, so its index sees the copy.
        std::optional<ClipboardStore> writer;
        // Without an open store, writes through a temporary store on the file, which the model
        // reads when it opens.
        if (!store) writer.emplace(file);
        ClipboardStore& target = store ? store->store : *writer;
        const Uuid id = target
                            .save(ClipboardEntry(Uuid::random(), title, title, ClipboardKind::image, "", "",
                                                 StoredTime::date(1'700'000'000.0 + seconds), false, 0, {}),
                                  payload, thumbnail, roomyLimits(), StoredTime::date(1'700'000'000.0 + seconds))
                            .id;
        ids[title] = id;
        return id;
    }
    // The titles of the listed entries, in order.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        // Reads what the model lists, not what the store holds, so the result reflects the last
        // delivered search.
        for (const auto& entry : model->list().entries()) out.push_back(entry.title);
        return out;
    }
    std::vector<Uuid> idsOf(const std::vector<std::string>& texts) {
        std::vector<Uuid> out;
        // Uses `at`, so an unseeded text fails at once.
        for (const auto& text : texts) out.push_back(ids.at(text));
        return out;
    }

    TempFolder folder;
    std::filesystem::path file;
    // Starts 100,000 s after the seed base time, so every seed is in the past.
    ManualClock clock{StoredTime::date(1'700'100'000.0)};
    ManualScheduler scheduler{clock};
    // Store work and other executor work are held on separate queues, so a test can run one
    // without the other.
    ManualExecutor storeThread;
    ManualExecutor executor;
    ManualMainQueue main;
    FakeSettings settings;
    bool openFails = false;
    // The store opens as one that can only be read, for this reason.
    std::optional<std::string> openedReadOnly;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::shared_ptr<FailingStore> store;
    FakeMonitor* monitor = nullptr;
    // Set before the history starts: the real monitor then records what is copied here, with these
    // preferences, instead of the fake one.
    MemoryPasteboard* board = nullptr;
    MemoryUserDefaults monitorDefaults;
    ClipboardPreferences preferences{monitorDefaults};
    // Read only while no board is set.
    std::int64_t changeCount = 7;
    bool copyWorks = true;
    std::vector<ClipboardPayload> copied;
    struct Paste {
        ClipboardPayload payload;
        std::optional<RunningApplication> into;
    };
    std::vector<Paste> pasted;
    std::optional<std::string> pasteAnswer;
    std::vector<bool> interactions;
    // Maps seed text, or title for files and images, to the id the store gave it.
    std::map<std::string, Uuid> ids;
    // Quick Look's private folders go here.
    std::filesystem::path runtime = folder.path() / "runtime";
    // Set before make(): the controller then reads images with `recognize`.
    bool readsImages = false;
    std::function<std::string(const std::vector<Bytes>&, std::stop_token)> recognize =
        [](const std::vector<Bytes>&, std::stop_token) { return std::string(); };
    std::vector<ClipboardExport::Target> exportTargets;
    // The open export dialog's answer, given by the test.
    std::function<void(std::optional<std::filesystem::path>)> pendingExport;
    std::optional<std::filesystem::path> pendingAnswer;
    // Passed to the model when `make` runs.
    std::chrono::milliseconds dragReadTimeout{5000};
    int settingsOpened = 0;
    int quickLookClosed = 0;
    // Declared last, so it is destroyed first, before the clock, queues, settings and store its
    // services refer to.
    std::unique_ptr<ClipboardModel> model;
};

} // namespace kivo::test
