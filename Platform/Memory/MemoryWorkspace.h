#pragma once
// A workspace of scripted apps that records every open and reveal. Completions run at once,
// on the calling thread.
#include "Platform/Workspace.h"

#include <map>
#include <mutex>

namespace kivo {

class MemoryWorkspace final : public Workspace {
public:
    static constexpr std::string_view missingApplicationMessage = "The application can't be found.";

    struct OpenApplicationCall {
        Url bundle;
        OpenConfiguration configuration;
        friend bool operator==(const OpenApplicationCall&, const OpenApplicationCall&) = default;
    };

    // The front app is the first one marked active.
    void setRunningApplications(std::vector<RunningApplication> apps);
    // Without a scripted result, opening an app fails with missingApplicationMessage.
    void setOpenApplicationResult(const Url& bundle, OpenedApplication result);
    // Opening a URL succeeds unless it was made to fail here, with `why`.
    static constexpr std::string_view openFailureMessage = "no app on this computer opens it";
    void failOpening(const Url& url, std::string why = std::string(openFailureMessage));
    // Every later reveal fails with `why`, as on a desktop without a file manager.
    static constexpr std::string_view revealFailureMessage = "no file manager was found";
    void failRevealing(std::string why = std::string(revealFailureMessage));

    std::vector<OpenApplicationCall> openedApplications() const;
    std::vector<Url> opened() const;
    std::vector<std::vector<Url>> revealed() const;

    std::vector<RunningApplication> runningApplications() const override;
    using Workspace::runningApplications;
    std::optional<RunningApplication> frontmostApplication() const override;
    void openApplication(const Url& bundle, const OpenConfiguration& configuration,
                         OpenApplicationCompletion done) override;
    void open(const Url& url, OpenCompletion done) override;
    void activateFileViewerSelecting(const std::vector<Url>& files, OpenCompletion done) override;

private:
    mutable std::mutex mutex_;
    std::vector<RunningApplication> apps_;
    std::map<std::string, OpenedApplication> openResults_;  // by bundle URL text
    std::vector<std::pair<Url, std::string>> failingURLs_;
    std::optional<std::string> revealFailure_;
    std::vector<OpenApplicationCall> openedApplications_;
    std::vector<Url> opened_;
    std::vector<std::vector<Url>> revealed_;
};

} // namespace kivo
