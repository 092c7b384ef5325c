/*
 * Sends an AppleEventCall to its app off the caller's thread. `send` picks the pid of the first
 * running app whose bundle path resolves to the call's own path, and `submit` runs the rest on a
 * worker; when no app matched, the worker opens one first. `deliver` turns the outcome of
 * `attempt` into a Failure or none, sorting transport errors by code. `attempt` first reads a
 * flipped value's current Boolean and replaces the flip with its negation, then sends the event
 * and checks the reply. Without an executor, each send gets its own jthread in `workers_`, and the
 * destructor joins them.
 */
#include "KivoCore/AppleEvents/AppleEventSender.h"

#include "KivoCore/AppleEvents/AppleEventCalls.h"

#include <algorithm>
#include <filesystem>

namespace kivo {

namespace {

// Symlinks and dot segments are resolved before comparing. `weakly_canonical` allows missing
// trailing parts, and on any error the raw path is compared instead.
std::string resolvingSymlinks(const Url& url) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(url.path(), error);
    return error ? url.path() : resolved.string();
}

} // namespace

AppleEventSender::AppleEventSender(AppleEventTransport& transport, Executor executor)
    : transport_(transport), executor_(std::move(executor)) {}

// The workers are swapped out under the lock but joined outside it, when the local vector dies. A
// completion that calls `send`, which locks in `submit`, therefore cannot deadlock against the
// join.
AppleEventSender::~AppleEventSender() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(workersMutex_);
        workers.swap(workers_);
    }
    // Destroying the jthreads joins them: no work item outlives the transport it uses.
}

// The pid lookup runs on the caller's thread; copies with the same bundle id elsewhere on disk are
// skipped.
void AppleEventSender::send(const AppleEventCall& call, Completion completion) {
    std::optional<std::int32_t> pid;
    for (const auto& app : transport_.runningApps(call.app.bundleID)) {
        if (isBundle(app, call)) {
            pid = app.pid;
            break;
        }
    }

    // `call` is captured by value because the caller's reference may not outlive the work item.
    // Each path below calls `completion` exactly once.
    submit([this, call, pid, completion = std::move(completion)] {
        if (pid) return completion(deliver(call, *pid));
        // Opening blocks until the app runs, so it happens here rather than on the caller's thread.
        auto opened = transport_.openInBackground(call.app.url);
        if (opened.app && isBundle(*opened.app, call)) return completion(deliver(call, opened.app->pid));
        // If the open reports no error but yields no app, or a different bundle,
        // `anotherAppHasItsID` becomes the message.
        completion(Failure::didNotOpen(opened.error.value_or(std::string(anotherAppHasItsID))));
    });
}

std::optional<AppleEventSender::Failure> AppleEventSender::deliver(const AppleEventCall& call, std::int32_t pid) {
    auto outcome = attempt(call, pid);
    // The optional is already the answer: none for success, or the Failure that `attempt` chose.
    if (auto result = std::get_if<std::optional<Failure>>(&outcome)) return *result;
    // Send errors are told apart by their code alone, whatever domain they come from.
    const auto& error = std::get<AppleEventTransport::SendError>(outcome);
    if (error.code == AppleEventTransport::notPermitted) return Failure::notPermitted();
    if (error.code == AppleEventTransport::timedOut) return Failure::noAnswer();
    return Failure::notSent(error.description);
}

// Takes the call by value so a flip can be rewritten before the event is built. Example: if the
// read reply holds true, the event is built from `boolean(false)`.
AppleEventSender::Outcome AppleEventSender::attempt(AppleEventCall call, std::int32_t pid) {
    if (call.value && call.value->getIf<AppleEventCall::Value::Flipped>()) {
        // Without a reading event the call stays flipped and builds no event below.
        if (auto reading = AppleEventCalls::reading(call, pid)) {
            auto reply = transport_.send(*reading, replyTimeout);
            if (auto error = std::get_if<AppleEventTransport::SendError>(&reply)) return *error;
            auto current = AppleEventCalls::boolean(std::get<AppleEventDescriptor>(reply));
            // A reply that reports an error or holds no Boolean stops the flip here, and the write
            // is never sent.
            if (!current) return Failure::notRead();
            call = call.with(AppleEventCall::Value::boolean(!*current));
        }
    }

    auto event = AppleEventCalls::event(call, pid);
    if (!event) return Failure::noEvent();
    auto reply = transport_.send(*event, replyTimeout);
    if (auto error = std::get_if<AppleEventTransport::SendError>(&reply)) return *error;
    // A non-zero `errn` means the app refused, even though the transport itself sent the event.
    if (auto failure = AppleEventCalls::failure(std::get<AppleEventDescriptor>(reply))) {
        return Failure::refused(failure->number, failure->text);
    }
    return std::optional<Failure>{};
}

bool AppleEventSender::isBundle(const AppleEventTransport::RunningApp& app, const AppleEventCall& call) {
    // A second copy of the app elsewhere on disk must never receive the event.
    if (!app.bundleURL) return false;
    return resolvingSymlinks(*app.bundleURL) == resolvingSymlinks(call.app.url);
}

// With an executor, work is handed over and nothing is tracked. Otherwise, finished workers are
// pruned on each submit, so `workers_` holds little more than the sends still running.
void AppleEventSender::submit(std::function<void()> work) {
    if (executor_) return executor_(std::move(work));
    std::lock_guard lock(workersMutex_);
    std::erase_if(workers_, [](const Worker& worker) { return worker.done->load(); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    // `done` is shared with the thread so pruning can see completion without joining. Erasing a
    // pruned entry joins it, and only the thread's last step remains after `done` is set.
    workers_.push_back({std::jthread([work = std::move(work), done] {
                            work();
                            done->store(true);
                        }),
                        done});
}

} // namespace kivo
