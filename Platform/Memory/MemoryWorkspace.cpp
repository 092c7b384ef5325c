/*
 * Every method copies or records under one mutex. The methods that take a completion record the
 * call and pick the scripted outcome under the lock, then run the completion after releasing it,
 * so a completion that calls back into the workspace does not block on that mutex.
 */
#include "Platform/Memory/MemoryWorkspace.h"

#include <algorithm>

namespace kivo {

void MemoryWorkspace::setRunningApplications(std::vector<RunningApplication> apps) {
    std::lock_guard lock(mutex_);
    apps_ = std::move(apps);
}

void MemoryWorkspace::setOpenApplicationResult(const Url& bundle, OpenedApplication result) {
    std::lock_guard lock(mutex_);
    // Keyed by the URL's text, so a later result for the same bundle replaces the earlier one.
    openResults_.insert_or_assign(bundle.string(), std::move(result));
}

void MemoryWorkspace::failOpening(const Url& url, std::string why) {
    std::lock_guard lock(mutex_);
    // Appended, not replaced: open() takes the first entry that matches a URL, so a second
    // failOpening for the same URL has no effect.
    failingURLs_.emplace_back(url, std::move(why));
}

void MemoryWorkspace::failRevealing(std::string why) {
    std::lock_guard lock(mutex_);
    revealFailure_ = std::move(why);
}

std::vector<MemoryWorkspace::OpenApplicationCall> MemoryWorkspace::openedApplications() const {
    std::lock_guard lock(mutex_);
    return openedApplications_;
}

std::vector<Url> MemoryWorkspace::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

std::vector<std::vector<Url>> MemoryWorkspace::revealed() const {
    std::lock_guard lock(mutex_);
    return revealed_;
}

std::vector<RunningApplication> MemoryWorkspace::runningApplications() const {
    std::lock_guard lock(mutex_);
    return apps_;
}

std::optional<RunningApplication> MemoryWorkspace::frontmostApplication() const {
    std::lock_guard lock(mutex_);
    // With several active apps, the first in the list set by setRunningApplications wins; with
    // none, there is no front app.
    const auto front = std::ranges::find_if(apps_, &RunningApplication::isActive);
    if (front == apps_.end()) return std::nullopt;
    return *front;
}

void MemoryWorkspace::openApplication(const Url& bundle, const OpenConfiguration& configuration,
                                      OpenApplicationCompletion done) {
    // Starts as the failure result, so a bundle without a scripted result fails.
    OpenedApplication result{std::nullopt, std::string(missingApplicationMessage)};
    {
        std::lock_guard lock(mutex_);
        // Recorded even when opening fails, so tests see every attempt.
        openedApplications_.push_back({bundle, configuration});
        if (const auto found = openResults_.find(bundle.string()); found != openResults_.end()) {
            result = found->second;
        }
    }
    if (done) done(std::move(result));
}

void MemoryWorkspace::open(const Url& url, OpenCompletion done) {
    std::optional<std::string> failure;
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(url);
        const auto found = std::ranges::find(failingURLs_, url, &std::pair<Url, std::string>::first);
        if (found != failingURLs_.end()) failure = found->second;
    }
    if (done) done(std::move(failure));
}

void MemoryWorkspace::activateFileViewerSelecting(const std::vector<Url>& files, OpenCompletion done) {
    std::optional<std::string> failure;
    {
        std::lock_guard lock(mutex_);
        revealed_.push_back(files);
        // Copied on each call, so every reveal after failRevealing fails with the same reason.
        failure = revealFailure_;
    }
    if (done) done(std::move(failure));
}

} // namespace kivo
