#include "KivoCore/AppleEvents/AppleEventSender.h"

#include "KivoCore/AppleEvents/AppleEventCalls.h"

#include "Platform/Memory/MemoryAppleEventHost.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace kivo;
using namespace std::chrono_literals;
using D = AppleEventDescriptor;
using Failure = AppleEventSender::Failure;
using Value = AppleEventCall::Value;

namespace kivo {

void PrintTo(const AppleEventSender::Failure& failure, std::ostream* out) {
    struct {
        std::ostream* out;
        void operator()(const Failure::DidNotOpen& f) const { *out << "didNotOpen(\"" << f.message << "\")"; }
        void operator()(const Failure::Refused& f) const {
            *out << "refused(" << f.number << ", \"" << f.text << "\")";
        }
        void operator()(const Failure::NotSent& f) const { *out << "notSent(\"" << f.message << "\")"; }
        void operator()(const Failure::NotRead&) const { *out << "notRead"; }
        void operator()(const Failure::NoEvent&) const { *out << "noEvent"; }
        void operator()(const Failure::NotPermitted&) const { *out << "notPermitted"; }
        void operator()(const Failure::NoAnswer&) const { *out << "noAnswer"; }
    } print{out};
    std::visit(print, failure.variant());
}

} // namespace kivo

namespace {

const Url musicURL = Url::fileURL("/Applications/Music.app", true);
constexpr const char* musicID = "com.example.music";

// Catches the one completion of a send, on whichever thread it comes.
class Outcome {
public:
    AppleEventSender::Completion completion() {
        return [this](std::optional<Failure> failure) {
            std::lock_guard lock(mutex_);
            ++calls_;
            result_ = std::move(failure);
            thread_ = std::this_thread::get_id();
            changed_.notify_all();
        };
    }
    // The upper bound only keeps a broken sender from hanging the test run.
    std::optional<Failure> wait() {
        std::unique_lock lock(mutex_);
        bool arrived = changed_.wait_for(lock, 10s, [&] { return calls_ > 0; });
        EXPECT_TRUE(arrived) << "no completion";
        return result_;
    }
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::thread::id thread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    std::optional<Failure> result_;
    std::thread::id thread_;
};

AppleEventCall call(Capability::Operation operation, std::optional<Value> value, Url url = musicURL) {
    return {Capability::App{"Music", musicID, std::move(url)}, std::move(operation), std::move(value)};
}

AppleEventCall volume(std::int32_t percent) {
    return call(Capability::Operation::property({"pVol"}), Value::integer(percent));
}

class AppleEventSenderTest : public ::testing::Test {
protected:
    std::optional<Failure> sendAndWait(const AppleEventCall& call) {
        Outcome outcome;
        sender.send(call, outcome.completion());
        return outcome.wait();
    }

    D::Event receivedEvent(std::size_t index) const {
        auto received = host.received();
        if (index >= received.size()) throw std::out_of_range("fewer events received");
        return *received[index].event.getIf<D::Event>();
    }

    MemoryAppleEventHost host;
    AppleEventSender sender{host};
};

} // namespace

TEST_F(AppleEventSenderTest, SettingAPropertyOfARunningAppSendsSetDataOffTheCallersThread) {
    auto pid = host.install(musicID, musicURL);
    host.setProperty(pid, {"pVol"}, D::integer(80));

    Outcome outcome;
    sender.send(volume(35), outcome.completion());
    EXPECT_EQ(outcome.wait(), std::nullopt);
    EXPECT_NE(outcome.thread(), std::this_thread::get_id());

    auto received = host.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].event, AppleEventCalls::event(volume(35), pid));
    EXPECT_EQ(received[0].timeout, 30s);
    EXPECT_EQ(host.property(pid, {"pVol"}), D::integer(35));
    EXPECT_TRUE(host.opened().empty());
}

TEST_F(AppleEventSenderTest, SettingAnEnumeratedProperty) {
    auto pid = host.install(musicID, musicURL);
    host.setProperty(pid, {"pRpt"}, D::enumerated(D::code("kRpO")));
    auto repeatAll = call(Capability::Operation::property({"pRpt"}), Value::enumerator("kAll"));

    EXPECT_EQ(sendAndWait(repeatAll), std::nullopt);
    EXPECT_EQ(host.property(pid, {"pRpt"}), D::enumerated(D::code("kAll")));
}

TEST_F(AppleEventSenderTest, FlipReadsTheSwitchThenSendsItsOpposite) {
    auto pid = host.install(musicID, musicURL);
    host.setProperty(pid, {"aprp", "thme"}, D::boolean(true));
    auto flip = call(Capability::Operation::property({"aprp", "thme"}), Value::flipped());

    EXPECT_EQ(sendAndWait(flip), std::nullopt);
    ASSERT_EQ(host.received().size(), 2u);
    EXPECT_EQ(D(receivedEvent(0)), AppleEventCalls::reading(flip, pid));
    EXPECT_EQ(D(receivedEvent(1)), AppleEventCalls::event(flip.with(Value::boolean(false)), pid));
    EXPECT_EQ(host.received()[1].timeout, 30s);
    EXPECT_EQ(host.property(pid, {"aprp", "thme"}), D::boolean(false));

    EXPECT_EQ(sendAndWait(flip), std::nullopt);
    EXPECT_EQ(host.property(pid, {"aprp", "thme"}), D::boolean(true));
}

TEST_F(AppleEventSenderTest, FlipThatReadsNoBooleanIsNotRead) {
    auto pid = host.install(musicID, musicURL);
    host.setProperty(pid, {"pRpt"}, D::enumerated(D::code("kAll")));
    auto notBoolean = call(Capability::Operation::property({"pRpt"}), Value::flipped());
    EXPECT_EQ(sendAndWait(notBoolean), Failure::notRead());
    EXPECT_EQ(host.received().size(), 1u);

    // A refusal of the reading is still a read that failed, not a refusal of the call.
    host.refuse(pid, -10004, "Access not allowed.");
    EXPECT_EQ(sendAndWait(notBoolean), Failure::notRead());
    EXPECT_EQ(host.received().size(), 2u);
}

TEST_F(AppleEventSenderTest, CallsWithoutAnEventSendNothing) {
    host.install(musicID, musicURL);
    EXPECT_EQ(sendAndWait(call(Capability::Operation::property({"pVol"}), std::nullopt)), Failure::noEvent());
    // A flipped command has nothing to read, so it stays flipped and yields no event.
    EXPECT_EQ(sendAndWait(call(Capability::Operation::command("hookMute", "stat"), Value::flipped())),
              Failure::noEvent());
    EXPECT_TRUE(host.received().empty());
}

TEST(AppleEventSender, SendErrorsAndRefusalsBecomeFailures) {
    struct Row {
        const char* name;
        std::function<void(MemoryAppleEventHost&, std::int32_t pid)> arrange;
        Failure expected;
    };
    const Row rows[] = {
        {"denied", [](auto& host, auto pid) { host.deny(pid); }, Failure::notPermitted()},
        {"hung", [](auto& host, auto pid) { host.hang(pid); }, Failure::noAnswer()},
        {"refusedWithText", [](auto& host, auto pid) { host.refuse(pid, -10004, "Access not allowed."); },
         Failure::refused(-10004, "Access not allowed.")},
        {"refusedWithoutText", [](auto& host, auto pid) { host.refuse(pid, -1728, std::nullopt); },
         Failure::refused(-1728, "")},
        {"unknownProperty", [](auto&, auto) {}, Failure::refused(AppleEventTransport::noSuchObject, "")},
    };
    for (const auto& row : rows) {
        MemoryAppleEventHost host;
        auto pid = host.install(musicID, musicURL);
        row.arrange(host, pid);
        AppleEventSender sender(host);
        Outcome outcome;
        sender.send(volume(10), outcome.completion());
        EXPECT_EQ(outcome.wait(), row.expected) << row.name;
        EXPECT_EQ(host.received().size(), 1u) << row.name;
    }
}

TEST(AppleEventSender, AnAppThatQuitsAfterTheLookupIsNotSent) {
    MemoryAppleEventHost host;
    auto pid = host.install(musicID, musicURL);
    std::function<void()> pending;
    AppleEventSender sender(host, [&](std::function<void()> work) { pending = std::move(work); });
    Outcome outcome;
    sender.send(volume(10), outcome.completion());
    ASSERT_TRUE(pending);
    host.quit(pid);
    std::jthread worker(std::move(pending));

    EXPECT_EQ(outcome.wait(), Failure::notSent("The application isn't running."));
    EXPECT_TRUE(host.opened().empty()) << "the copy found by the lookup is used, not started again";
}

TEST_F(AppleEventSenderTest, AnAppThatIsNotRunningIsStartedInTheBackgroundFirst) {
    auto pid = host.install(musicID, musicURL, false);
    host.setProperty(pid, {"pVol"}, D::integer(80));

    EXPECT_EQ(sendAndWait(volume(20)), std::nullopt);
    EXPECT_EQ(host.opened(), std::vector<Url>{musicURL});
    EXPECT_TRUE(host.isRunning(pid));
    EXPECT_EQ(receivedEvent(0).target, pid);
    EXPECT_EQ(host.property(pid, {"pVol"}), D::integer(20));

    EXPECT_EQ(sendAndWait(volume(25)), std::nullopt);
    EXPECT_EQ(host.opened().size(), 1u) << "a running app is not started again";
}

TEST_F(AppleEventSenderTest, OnlyTheCopyFromTheCallsBundleIsAddressed) {
    host.install(musicID, Url::fileURL("/Volumes/Backup/Music.app", true));
    auto first = host.install(musicID, musicURL);
    auto second = host.install(musicID, musicURL);
    for (auto pid : {first, second}) host.setProperty(pid, {"pVol"}, D::integer(80));

    EXPECT_EQ(sendAndWait(volume(20)), std::nullopt);
    EXPECT_EQ(receivedEvent(0).target, first);
    EXPECT_TRUE(host.opened().empty());
}

TEST_F(AppleEventSenderTest, AnotherRunningCopyIsNotUsedAndOpeningMustYieldTheRightOne) {
    auto elsewhere = host.install(musicID, Url::fileURL("/Volumes/Backup/Music.app", true));
    host.openYields(musicURL, elsewhere);

    EXPECT_EQ(sendAndWait(volume(20)), Failure::didNotOpen("another app has its id"));
    EXPECT_EQ(host.opened(), std::vector<Url>{musicURL});
    EXPECT_TRUE(host.received().empty());
}

TEST_F(AppleEventSenderTest, AMissingBundleDidNotOpenWithTheSystemsMessage) {
    EXPECT_EQ(sendAndWait(volume(20)), Failure::didNotOpen("There is no application at /Applications/Music.app."));
}

TEST_F(AppleEventSenderTest, BundlePathsAreComparedWithSymbolicLinksResolved) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("kivo-sender-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Apps/Music.app");
    fs::create_directory_symlink(root / "Apps", root / "Linked");

    auto pid = host.install(musicID, Url::fileURL((root / "Apps/Music.app").string(), true));
    host.setProperty(pid, {"pVol"}, D::integer(80));
    auto viaLink = call(Capability::Operation::property({"pVol"}), Value::integer(5),
                        Url::fileURL((root / "Linked/Music.app").string(), true));
    EXPECT_EQ(sendAndWait(viaLink), std::nullopt);
    EXPECT_TRUE(host.opened().empty());
    EXPECT_EQ(host.property(pid, {"pVol"}), D::integer(5));

    // Paths compare case-sensitively: a differently spelled folder is another bundle.
    auto otherCase = call(Capability::Operation::property({"pVol"}), Value::integer(6),
                          Url::fileURL((root / "Apps/music.app").string(), true));
    EXPECT_NE(sendAndWait(otherCase), std::nullopt);
    EXPECT_EQ(host.property(pid, {"pVol"}), D::integer(5));
    fs::remove_all(root);
}

TEST(AppleEventSender, CompletesExactlyOnceThroughAnInjectedExecutor) {
    MemoryAppleEventHost host;
    host.install(musicID, musicURL);
    int submitted = 0;
    std::vector<std::jthread> threads;
    Outcome outcome;
    {
        AppleEventSender sender(host, [&](std::function<void()> work) {
            ++submitted;
            threads.emplace_back(std::move(work));
        });
        sender.send(volume(1), outcome.completion());
        EXPECT_EQ(outcome.wait(), Failure::refused(AppleEventTransport::noSuchObject, ""));
    }
    threads.clear();
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(outcome.calls(), 1);
}
