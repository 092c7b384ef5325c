// The clipboard between processes on a real X server: another program copies, our reader process
// reports it, our writes are read back by the other program, and the paste keystroke types into it
// and into a real xterm.
#include "Kivo/Async/QtMainQueue.h"
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Async/ThreadPoolExecutor.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardPasteService.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Platform/KeyCodes.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/X11/X11Pasteboard.h"
#include "Platform/Linux/XTestEventPoster.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "tests/KivoX11/ClipboardPeer.h"
#include "tests/Support/TempFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

using namespace kivo;

namespace {

using Peer = test::ClipboardPeer;
using test::waitUntil;

class ClipboardX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        board = std::make_unique<X11Pasteboard>(KIVO_CLIPBOARD_READER);
        board->start();
        ASSERT_TRUE(waitUntil([this] { return board->hasContent(); })) << "the reader never reported";
    }

    // Starts a peer that copies, and waits for the change to arrive.
    std::unique_ptr<Peer> copyFromPeer(QStringList arguments) {
        const auto before = board->changeCount();
        auto peer = std::make_unique<Peer>(std::move(arguments));
        EXPECT_TRUE(peer->line("ready"));
        // The previous peer's exit empties the clipboard as a change of its own, which may arrive late.
        EXPECT_TRUE(waitUntil([&] {
            return board->changeCount() > before && board->items() && !board->items()->empty();
        })) << "the copy never arrived";
        return peer;
    }

    std::unique_ptr<X11Pasteboard> board;
};

TEST_F(ClipboardX11Test, OutsideCopiesArriveAsItemsOfOurTypesFromTheirOwner) {
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences(defaults);
    preferences.setEnabled(true);
    const auto snapshot = [&] { return ClipboardSnapshot::take(*board, "", "", preferences, {}); };

    {
        auto peer = copyFromPeer({"own-text", "hello from the peer"});
        ASSERT_TRUE(board->items() && !board->items()->empty());
        EXPECT_EQ(board->items()->front().string("public.utf8-plain-text"), "hello from the peer");
        ASSERT_TRUE(board->source());
        EXPECT_EQ(board->source()->appID, "kivo-clipboard-peer") << "the owner, found through the X server";
        EXPECT_EQ(board->source()->appName, "kivo-clipboard-peer") << "not the 15-byte command name";
        const auto taken = snapshot();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->kind, ClipboardKind::text);
    }
    {
        auto peer = copyFromPeer({"own-png"});
        const auto png = board->items()->front().data("public.png");
        ASSERT_TRUE(png);
        ASSERT_GE(png->size(), 8u);
        EXPECT_EQ((*png)[1], 'P');
        EXPECT_EQ(snapshot()->kind, ClipboardKind::image);
    }
    {
        test::TempFolder folder;
        test::writeFile(folder.path() / "a.txt", "a");
        test::writeFile(folder.path() / "b c.txt", "b");
        auto peer = copyFromPeer({"own-files", QString::fromStdString((folder.path() / "a.txt").string()),
                                  QString::fromStdString((folder.path() / "b c.txt").string())});
        const auto taken = snapshot();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->kind, ClipboardKind::file);
        EXPECT_EQ(taken->text, (folder.path() / "a.txt").string() + "\n" + (folder.path() / "b c.txt").string());
    }
    {
        auto peer = copyFromPeer({"own-secret", "hunter2"});
        EXPECT_TRUE(board->items()->front().declares("org.nspasteboard.ConcealedType"));
        EXPECT_FALSE(snapshot()) << "a password manager's copy is skipped";
    }
}

TEST_F(ClipboardX11Test, OurWriteIsReadBackByAnotherProgramWithTheMarker) {
    const ClipboardPayload payload{{{{"public.utf8-plain-text", bytesOf("copied back")}}}};
    ASSERT_TRUE(ClipboardPasteService::copy(payload, *board, [](auto&) { return true; }));
    Peer reader({"read"});
    ASSERT_TRUE(reader.line("done"));
    EXPECT_TRUE(reader.output().contains("application/x-kivo-clipboard-write\t1")) << reader.output().toStdString();
    EXPECT_TRUE(reader.output().contains("text/plain\tcopied back")) << reader.output().toStdString();
    // Our reader sees our own write too, marked, so the history skips it.
    ASSERT_TRUE(waitUntil([this] {
        return board->items() && !board->items()->empty() && board->items()->front().declares("com.corvane.kivo.clipboard-write");
    }));
}

TEST_F(ClipboardX11Test, ThePasteKeystrokeTypesTheClipboardIntoTheFocusedField) {
    auto poster = XTestEventPoster::open();
    ASSERT_NE(poster, nullptr);
    const ClipboardPayload payload{{{{"public.utf8-plain-text", bytesOf("pasted by kivo")}}}};
    ASSERT_TRUE(ClipboardPasteService::copy(payload, *board, [](auto&) { return true; }));
    QCoreApplication::processEvents();
    Peer field({"field"});
    ASSERT_TRUE(field.line("focused")) << field.output().toStdString();
    ASSERT_TRUE(poster->postKeystroke(keycodes::vKey, keycodes::cmdKey));
    EXPECT_TRUE(field.line("text:pasted by kivo")) << field.output().toStdString();
}

// A real xterm whose shell writes the first `bytes` bytes typed into it to a file, as they come.
class Xterm {
public:
    Xterm(const std::filesystem::path& folder, std::size_t bytes) : window_(folder / "window"), typed_(folder / "typed") {
        const QString script = QStringLiteral("echo $WINDOWID > '%1'; stty raw -echo; head -c %2 > '%3'")
                                   .arg(QString::fromStdString(window_.string()))
                                   .arg(bytes)
                                   .arg(QString::fromStdString(typed_.string()));
        process_.start("xterm", {"-e", "sh", "-c", script});
    }
    ~Xterm() {
        process_.kill();
        process_.waitForFinished(2000);
    }
    std::int32_t pid() const { return static_cast<std::int32_t>(process_.processId()); }
    // The terminal's window once its shell runs.
    std::optional<xcb_window_t> window() {
        std::optional<xcb_window_t> id;
        waitUntil([&] {
            const std::string text = test::readFile(window_);
            if (text.empty() || text.back() != '\n') return false;
            id = static_cast<xcb_window_t>(std::stoul(text));
            return true;
        });
        return id;
    }
    // What the shell has read so far, once it has all or after five seconds.
    std::string typed(std::size_t bytes) {
        waitUntil([&] { return test::readFile(typed_).size() >= bytes; });
        return test::readFile(typed_);
    }

private:
    std::filesystem::path window_, typed_;
    QProcess process_;
};

// Gives `window` the keyboard, once it is viewable.
bool focus(xcb_window_t window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    return waitUntil([&] {
        auto* error = xcb_request_check(x11, xcb_set_input_focus_checked(x11, XCB_INPUT_FOCUS_POINTER_ROOT, window,
                                                                          XCB_CURRENT_TIME));
        std::free(error);
        return error == nullptr;
    });
}

TEST_F(ClipboardX11Test, APasteReachesAnXtermAndAQtFieldEachWithItsOwnPasteKey) {
    auto poster = XTestEventPoster::open();
    ASSERT_NE(poster, nullptr);
    SystemClock clock;
    QtScheduler scheduler;
    // Pastes as the history does: the panel hides for a tenth of a second first.
    const auto paste = [&](const std::string& text, const RunningApplication& into) {
        const ClipboardPayload payload{{{{"public.utf8-plain-text", bytesOf(text)}}}};
        const ClipboardPasteService::Services services{
            *board, [into] { return std::optional(into); }, [](std::int32_t) { return true; }, poster.get(),
            static_cast<std::int32_t>(QCoreApplication::applicationPid()), scheduler, clock, [](auto&) { return true; }};
        std::optional<std::optional<std::string>> outcome;
        ClipboardPasteService::paste(
            payload, into, services, [](auto hidden) { QTimer::singleShot(100, [hidden] { hidden(true); }); },
            [&](std::optional<std::string> message) { outcome = std::move(message); });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or("never finished");
    };

    {
        const std::string text = "pasted into xterm";
        test::TempFolder folder;
        Xterm xterm(folder.path(), text.size());
        const auto window = xterm.window();
        ASSERT_TRUE(window) << "xterm did not start (Debian package xterm)";
        ASSERT_TRUE(focus(*window));
        EXPECT_EQ(paste(text, {"xterm", "xterm", xterm.pid(), std::nullopt, true}), std::nullopt);
        // A terminal without the paste key's binding would have typed "^V" (byte 0x16) instead.
        EXPECT_EQ(xterm.typed(text.size()), text);
    }
    {
        Peer field({"field"});
        const auto focused = field.line("focused");
        ASSERT_TRUE(focused) << field.output().toStdString();
        ASSERT_TRUE(focus(static_cast<xcb_window_t>(focused->section(' ', 1).toULong())));
        EXPECT_EQ(paste("pasted into a Qt field", {"kivo-clipboard-peer", "kivo-clipboard-peer", field.pid(),
                                                   std::nullopt, true}),
                  std::nullopt);
        EXPECT_TRUE(field.line("text:pasted into a Qt field")) << field.output().toStdString();
    }
}

// Records what the monitor saves.
class TextSink final : public ClipboardSink {
public:
    void save(const ClipboardEntry& entry, const ClipboardPayload&, const Bytes&, const ClipboardLimits&, Date) override {
        std::lock_guard lock(mutex);
        saved.push_back(entry.text);
    }
    void prune(const ClipboardLimits&, Date) override {}
    std::vector<std::string> texts() {
        std::lock_guard lock(mutex);
        return saved;
    }
    std::mutex mutex;
    std::vector<std::string> saved;
};

// What a monitor over the real board needs, with recording on, as the app wires it.
struct MonitorParts {
    MonitorParts() { preferences.setEnabled(true); }
    // With the reader's notices, or polling alone.
    std::unique_ptr<ClipboardMonitor> monitor(X11Pasteboard& board, ClipboardSink& sink, bool notices) {
        return std::make_unique<ClipboardMonitor>(
            board, preferences, sink,
            ClipboardMonitor::Services{scheduler, clock, executor, mainQueue,
                                       [] { return std::optional<RunningApplication>(); }, {},
                                       notices ? board.changeNotices() : nullptr, {}, [] { return Locale("en_US"); }});
    }
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences{defaults};
    SystemClock clock;
    QtScheduler scheduler;
    QtMainQueue mainQueue;
    ThreadPoolExecutor executor;
};

TEST_F(ClipboardX11Test, AnOutsideCopyIsRecordedByTheMonitor) {
    MonitorParts parts;
    // Polling, and the reader's notices as the app takes them.
    for (const bool notices : {false, true}) {
        TextSink sink;
        const auto monitor = parts.monitor(*board, sink, notices);
        monitor->start();

        const QString copied = notices ? QStringLiteral("recorded on notice") : QStringLiteral("recorded from outside");
        QElapsedTimer sinceCopy;
        Peer peer({"own-text", copied});
        ASSERT_TRUE(peer.line("ready"));
        sinceCopy.start();
        ASSERT_TRUE(waitUntil([&] { return !sink.texts().empty(); })) << "notices: " << notices;
        // How soon is a figure for the benchmarks; a loaded machine may take far longer.
        RecordProperty(notices ? "recordedOnNoticeAfterMs" : "recordedAfterMs", static_cast<int>(sinceCopy.elapsed()));
        EXPECT_EQ(sink.texts(), (std::vector<std::string>{copied.toStdString()}));
        monitor->stop();
    }
}

// A copy past the history's budgets is turned down; the user is told so, with the size its owner
// offered, which the reader alone saw whole.
TEST_F(ClipboardX11Test, ACopyTooLargeForTheHistoryIsToldWithTheSizeItsOwnerOffered) {
    MonitorParts parts;
    TextSink sink;
    const auto monitor = parts.monitor(*board, sink, true);
    std::vector<std::optional<std::string>> statuses;
    monitor->onStatus = [&statuses](std::optional<std::string> message) { statuses.push_back(std::move(message)); };
    monitor->start();
    const std::pair<QStringList, std::string> copies[] = {
        {{"own-long-text", "1572864"}, "This text of 1.6 MB is too large for the clipboard history (the limit is 1.0 MB)."},
        {{"own-images", "34"}, "This image of 34.0 MB is too large for the clipboard history (the limit is 33.6 MB)."},
    };
    for (const auto& [arguments, message] : copies) {
        SCOPED_TRACE(message);
        statuses.clear();
        Peer peer(arguments);
        ASSERT_TRUE(peer.line("ready"));
        ASSERT_TRUE(waitUntil([&] { return !statuses.empty(); }));
        EXPECT_EQ(statuses, (std::vector<std::optional<std::string>>{message}));
    }
    EXPECT_TRUE(sink.texts().empty());
}

// The reader process of this test that runs now: a child of ours running the reader program.
std::optional<pid_t> runningReader() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        const auto executable = std::filesystem::read_symlink(entry.path() / "exe", error);
        if (error || executable != std::filesystem::path(KIVO_CLIPBOARD_READER)) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid() && state != "Z") return static_cast<pid_t>(std::stoi(name));
    }
    return std::nullopt;
}

// A reader that stops answering is replaced, and says so in the log; the copy made while it was
// stuck, and the one made after its successor started, are both recorded.
TEST_F(ClipboardX11Test, CopiesAroundAReplacedReaderAreRecorded) {
    auto sink = std::make_shared<MemoryLogSink>();
    board = std::make_unique<X11Pasteboard>(KIVO_CLIPBOARD_READER, Logger(sink, "dev.mervato.kivo", "clipboard"),
                                            ClipboardReaderLimits{.answerMs = 1000});
    board->start();
    ASSERT_TRUE(waitUntil([this] { return board->hasContent(); }));
    MonitorParts parts;
    TextSink recorded;
    const auto monitor = parts.monitor(*board, recorded, true);
    monitor->start();
    const auto wasRecorded = [&](const std::string& text) {
        return waitUntil([&] {
            const auto texts = recorded.texts();
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        });
    };

    const auto stuck = runningReader();
    ASSERT_TRUE(stuck);
    ASSERT_EQ(::kill(*stuck, SIGSTOP), 0);
    Peer during({"own-text", "copied while the reader was stuck"});
    ASSERT_TRUE(during.line("ready"));
    board->checkReader();  // as the app does when the clipboard changes hands
    EXPECT_TRUE(wasRecorded("copied while the reader was stuck"));
    const auto logged = sink->lines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].text.find("it is stopped"), std::string::npos) << logged[0].text;
    EXPECT_NE(runningReader(), stuck);
    ::kill(*stuck, SIGCONT);

    Peer after({"own-text", "copied after the replacement"});
    ASSERT_TRUE(after.line("ready"));
    EXPECT_TRUE(wasRecorded("copied after the replacement"));
    monitor->stop();
}

// The app holds the reader's standard input; when the app goes, even without a word, so does the reader.
TEST_F(ClipboardX11Test, TheReaderEndsWhenTheAppsEndOfItsInputCloses) {
    QProcess reader;
    reader.start(QStringLiteral(KIVO_CLIPBOARD_READER), {});
    ASSERT_TRUE(reader.waitForStarted(5000));
    ASSERT_TRUE(reader.waitForReadyRead(5000)) << "the reader never reported";
    EXPECT_FALSE(reader.waitForFinished(500)) << "a reader at rest keeps running";
    reader.closeWriteChannel();
    EXPECT_TRUE(reader.waitForFinished(5000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
}

} // namespace
