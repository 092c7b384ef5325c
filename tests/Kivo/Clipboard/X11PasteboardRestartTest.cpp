#include "Platform/Linux/X11/X11Pasteboard.h"

#include "Platform/Memory/MemoryLogSink.h"
#include "tests/Support/TempFolder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kivo;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

// A reader that notes how it was started, dies at once the first time and then stays silent,
// as a reader crashing and a reader stuck on a slow copy do.
TEST(X11PasteboardRestart, OnlyAReaderThatWentQuietIsToldToSkipTheCurrentCopy) {
    test::TempFolder folder;
    const auto started = folder / "started";
    const auto crashed = folder / "crashed";
    const auto reader = folder.write(
        "reader", "#!/bin/sh\necho \"start $*\" >> '" + started.string() + "'\n" + "if [ ! -e '" + crashed.string() +
                      "' ]; then touch '" + crashed.string() + "'; exit 1; fi\nexec sleep 60\n");
    std::filesystem::permissions(reader, std::filesystem::perms::owner_all);

    X11Pasteboard board(QString::fromStdString(reader.string()), Logger(), {.quietMs = 2000});
    board.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines(test::readFile(started)).size() >= 3; }, 30000))
        << test::readFile(started);
    const auto starts = lines(test::readFile(started));
    EXPECT_EQ(starts[0], "start ");
    EXPECT_EQ(starts[1], "start ") << "a reader that exited reads the clipboard again";
    EXPECT_EQ(starts[2], std::string("start ") + X11Pasteboard::skipCurrentArgument);
}

// Readers that speak the protocol: one reports that it is up and then rests, one starts a read
// that never ends. Only the second is replaced; the first is never woken or polled.
TEST(X11PasteboardRestart, AReaderAtRestIsLeftAloneAndOneStuckInAReadIsReplaced) {
    test::TempFolder folder;
    const auto writeFrames = [&](const char* name, std::vector<ClipboardReaderFrame::Kind> kinds) {
        std::string bytes;
        for (const auto kind : kinds) {
            ClipboardReaderFrame frame;
            frame.kind = kind;
            const Bytes encoded = frame.encoded();
            bytes.append(encoded.begin(), encoded.end());
        }
        return folder.write(name, bytes);
    };
    struct Case {
        const char* name;
        std::vector<ClipboardReaderFrame::Kind> frames;
        bool replaced;
    };
    const Case cases[] = {
        {"up, then resting", {ClipboardReaderFrame::Kind::alive}, false},
        {"a read, done, then resting", {ClipboardReaderFrame::Kind::reading, ClipboardReaderFrame::Kind::change}, false},
        {"a read that never ends", {ClipboardReaderFrame::Kind::change, ClipboardReaderFrame::Kind::reading}, true},
    };
    for (const Case& one : cases) {
        const auto frames = writeFrames("frames", one.frames);
        const auto started = folder / "started";
        std::filesystem::remove(started);
        const auto reader = folder.write("reader", "#!/bin/sh\necho \"start $*\" >> '" + started.string() + "'\ncat '" +
                                                       frames.string() + "'\nexec sleep 60\n");
        std::filesystem::permissions(reader, std::filesystem::perms::owner_all);

        X11Pasteboard board(QString::fromStdString(reader.string()), Logger(), {.quietMs = 500});
        board.start();
        const bool restarted = QTest::qWaitFor([&] { return lines(test::readFile(started)).size() >= 2; }, 3000);
        EXPECT_EQ(restarted, one.replaced) << one.name << ": " << test::readFile(started);
    }
}

// The history opens, or a copy is made: a reader at rest is asked whether it is there. One that
// answers is kept, also when it answers late because it was busy; one that is stuck (stopped with
// SIGSTOP, or asleep without answering) is replaced once the answer limit passes, and one that
// keeps working without ever answering once the longer limit for that passes. Each replacement is
// logged with its reason, and the successor reads what the clipboard holds now, which the stuck
// one may have missed.
TEST(X11PasteboardRestart, OnlyAReaderThatIsStuckWhenAskedIsReplaced) {
    test::TempFolder folder;
    const auto frameFile = [&](const char* name, ClipboardReaderFrame::Kind kind) {
        ClipboardReaderFrame frame;
        frame.kind = kind;
        const Bytes encoded = frame.encoded();
        return folder.write(name, std::string(encoded.begin(), encoded.end()));
    };
    const auto change = frameFile("change", ClipboardReaderFrame::Kind::change);
    const auto alive = frameFile("alive", ClipboardReaderFrame::Kind::alive);
    const auto go = folder / "go";
    const std::string answer = "cat '" + alive.string() + "'";
    // Busy: the shell itself spins, on the processor all along, until the test lets it go.
    const std::string spin = "while [ ! -e '" + go.string() + "' ]; do :; done";
    const ClipboardReaderLimits limits{.quietMs = 5000, .answerMs = 1000, .busyMs = 4000};
    const struct {
        const char* name;
        std::string onQuestion;
        bool stopped;
        int goAfterMs;  // when the spinning reader is let go; 0: never
        const char* reason;  // of the replacement; none: kept
    } cases[] = {
        {"answers", answer, false, 0, nullptr},
        {"stopped", answer, true, 0, "it is stopped"},
        {"asleep", "sleep 60", false, 0, "it used no processor time"},
        {"busy, then answers", spin + "; " + answer, false, 2000, nullptr},
        {"busy for good", spin + "; " + answer, false, 0, "it kept working without reporting"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const auto started = folder / "started";
        const auto pid = folder / "pid";
        std::filesystem::remove(started);
        std::filesystem::remove(go);
        // Reports the clipboard once, then takes each question as the case says.
        const auto reader = folder.write("reader", "#!/bin/sh\necho \"start $*\" >> '" + started.string() +
                                                       "'\necho $$ > '" + pid.string() + "'\ncat '" + change.string() +
                                                       "'\nwhile read line; do " + one.onQuestion + "; done\n");
        std::filesystem::permissions(reader, std::filesystem::perms::owner_all);

        auto sink = std::make_shared<MemoryLogSink>();
        X11Pasteboard board(QString::fromStdString(reader.string()), Logger(sink, "dev.mervato.kivo", "clipboard"),
                            limits);
        board.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return board.hasContent(); }, 10000));
        const pid_t readerPid = std::stoi(test::readFile(pid));
        if (one.stopped) {
            ASSERT_EQ(::kill(readerPid, SIGSTOP), 0);
        }
        board.checkReader();
        if (one.goAfterMs > 0) {
            QTest::qWait(one.goAfterMs);
            test::writeFile(go, "");
        }
        const bool replaced =
            QTest::qWaitFor([&] { return lines(test::readFile(started)).size() >= 2; }, limits.busyMs + 2000);
        EXPECT_EQ(replaced, one.reason != nullptr) << test::readFile(started);
        const auto logged = sink->lines();
        if (one.reason) {
            EXPECT_EQ(lines(test::readFile(started))[1], "start ") << "the successor reads the clipboard";
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].text.find("did not answer"), std::string::npos) << logged[0].text;
            EXPECT_NE(logged[0].text.find(one.reason), std::string::npos) << logged[0].text;
        } else {
            EXPECT_TRUE(logged.empty()) << logged.front().text;
        }
        test::writeFile(go, "");
        ::kill(readerPid, SIGCONT);
    }
}

} // namespace
