/*
 * Keeps the starts, the terminate requests and the handlers of running children under one mutex. A
 * start either fails at once or gets the next made-up pid, counting up from 1000, and stays
 * running until finish removes it and calls its handler. An answered executable also gets a thread
 * that calls finish straight away.
 */
#include "Platform/Memory/RecordingProcessLauncher.h"

namespace kivo {

std::vector<RecordingProcessLauncher::Launch> RecordingProcessLauncher::launches() const {
    std::lock_guard lock(mutex_);
    return launches_;
}

std::vector<std::int32_t> RecordingProcessLauncher::terminated() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

std::vector<std::int32_t> RecordingProcessLauncher::running() const {
    std::lock_guard lock(mutex_);
    std::vector<std::int32_t> pids;
    for (const auto& entry : running_) pids.push_back(entry.first);
    return pids;
}

void RecordingProcessLauncher::failStarts(const std::string& executable, Failure failure) {
    std::lock_guard lock(mutex_);
    failures_.insert_or_assign(executable, std::move(failure));
}

void RecordingProcessLauncher::answer(const std::string& executable, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_.insert_or_assign(executable, std::move(answer));
}

RecordingProcessLauncher::~RecordingProcessLauncher() {
    // Moved out under the lock and joined when this vector dies, after the lock is released: each
    // answering thread calls finish, which takes the same mutex, so joining while holding it would
    // deadlock.
    std::vector<std::jthread> answering;
    {
        std::lock_guard lock(mutex_);
        answering.swap(answering_);
    }
}

bool RecordingProcessLauncher::finish(std::int32_t pid, Termination termination) {
    TerminationHandler handler;
    {
        std::lock_guard lock(mutex_);
        const auto found = running_.find(pid);
        if (found == running_.end()) return false;
        handler = std::move(found->second);
        running_.erase(found);
    }
    // Outside the lock: a handler may well start the next process.
    if (handler) handler(pid, termination);
    return true;
}

bool RecordingProcessLauncher::terminate(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    // Only records the request; the child stays running until finish ends it.
    if (!running_.contains(pid)) return false;
    terminated_.push_back(pid);
    return true;
}

ProcessLauncher::Result RecordingProcessLauncher::launch(const std::string& executable,
                                                         const std::vector<std::string>& arguments,
                                                         const Environment& environment, ErrorOutput errorOutput,
                                                         TerminationHandler onTermination) {
    std::lock_guard lock(mutex_);
    if (const auto failure = failures_.find(executable); failure != failures_.end()) {
        // A failed start is still recorded, with no pid, and does not use up a pid.
        launches_.push_back({executable, arguments, environment, std::nullopt, errorOutput});
        return Result::failed(failure->second);
    }
    const std::int32_t pid = nextPid_++;
    launches_.push_back({executable, arguments, environment, pid, errorOutput});
    // Registered before the answering thread exists, so its finish always finds the pid; that
    // thread blocks on the mutex, so the handler cannot run before launch releases the lock.
    running_.emplace(pid, std::move(onTermination));
    if (const auto answer = answers_.find(executable); answer != answers_.end()) {
        // The answer runs on the calling thread, under the lock, with the start's arguments.
        Termination termination = answer->second(arguments);
        answering_.emplace_back([this, pid, termination = std::move(termination)] { finish(pid, termination); });
    }
    return Result::started(pid);
}

} // namespace kivo
