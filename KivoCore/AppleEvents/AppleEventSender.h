#pragma once
// Delivers an AppleEventCall to its app: finds the running copy from the call's bundle (or
// starts it in the background), sends the event off the caller's thread and reports the outcome.
#include "KivoCore/Actions/AppleEventCall.h"
#include "Platform/AppleEventTransport.h"
#include "Platform/TaggedUnion.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace kivo {

class AppleEventSender {
public:
    struct FailureCases {
        // The app did not start, or what started is another copy with the same bundle id.
        struct DidNotOpen {
            std::string message;
            friend bool operator==(const DidNotOpen&, const DidNotOpen&) = default;
        };
        // The app answered with a non-zero error number.
        struct Refused {
            std::int32_t number;
            std::string text;
            friend bool operator==(const Refused&, const Refused&) = default;
        };
        // Sending failed for a reason other than permission or time.
        struct NotSent {
            std::string message;
            friend bool operator==(const NotSent&, const NotSent&) = default;
        };
        // A flip got no Boolean back from reading the current value.
        struct NotRead {
            friend bool operator==(const NotRead&, const NotRead&) = default;
        };
        // The call yields no event.
        struct NoEvent {
            friend bool operator==(const NoEvent&, const NoEvent&) = default;
        };
        // The user has not allowed Kivo to control the app.
        struct NotPermitted {
            friend bool operator==(const NotPermitted&, const NotPermitted&) = default;
        };
        // The app did not answer in time.
        struct NoAnswer {
            friend bool operator==(const NoAnswer&, const NoAnswer&) = default;
        };
        using Variant = std::variant<DidNotOpen, Refused, NotSent, NotRead, NoEvent, NotPermitted, NoAnswer>;
    };
    class Failure : public FailureCases, public TaggedUnion<Failure, FailureCases::Variant> {
    public:
        using TaggedUnion::TaggedUnion;
        static Failure didNotOpen(std::string message) { return DidNotOpen{std::move(message)}; }
        static Failure refused(std::int32_t number, std::string text) { return Refused{number, std::move(text)}; }
        static Failure notSent(std::string message) { return NotSent{std::move(message)}; }
        static Failure notRead() { return NotRead{}; }
        static Failure noEvent() { return NoEvent{}; }
        static Failure notPermitted() { return NotPermitted{}; }
        static Failure noAnswer() { return NoAnswer{}; }
    };

    // Called exactly once per send, on a background thread; none means the call succeeded.
    using Completion = std::function<void(std::optional<Failure>)>;
    // Runs a work item on some thread other than the caller's.
    using Executor = std::function<void(std::function<void()>)>;

    static constexpr std::chrono::seconds replyTimeout{30};
    static constexpr std::string_view anotherAppHasItsID = "another app has its id";

    // Without an executor each send gets a thread of its own, joined when the sender goes.
    explicit AppleEventSender(AppleEventTransport& transport, Executor executor = {});
    ~AppleEventSender();
    AppleEventSender(const AppleEventSender&) = delete;
    AppleEventSender& operator=(const AppleEventSender&) = delete;

    // Returns at once. A flip reads the current value first, so it may block its worker for
    // two reply timeouts; nothing is retried.
    void send(const AppleEventCall& call, Completion completion);

private:
    using Outcome = std::variant<std::optional<Failure>, AppleEventTransport::SendError>;

    std::optional<Failure> deliver(const AppleEventCall& call, std::int32_t pid);
    Outcome attempt(AppleEventCall call, std::int32_t pid);
    static bool isBundle(const AppleEventTransport::RunningApp& app, const AppleEventCall& call);
    void submit(std::function<void()> work);

    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    AppleEventTransport& transport_;
    Executor executor_;
    std::mutex workersMutex_;
    std::vector<Worker> workers_;
};

} // namespace kivo
