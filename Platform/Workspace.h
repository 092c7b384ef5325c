#pragma once
// The desktop's side of apps, files and URLs: what runs, what is in front, and opening
// or revealing things with the user's default apps.
#include "Platform/RunningApplication.h"
#include "Platform/Url.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class Workspace {
public:
    struct OpenConfiguration {
        bool activates = true;  // bring the app to the front
        bool addsToRecentItems = true;
        friend bool operator==(const OpenConfiguration&, const OpenConfiguration&) = default;
    };
    // The app that an open produced when the backend can tell, or the error's description.
    struct OpenedApplication {
        std::optional<RunningApplication> application;
        std::optional<std::string> error;
        friend bool operator==(const OpenedApplication&, const OpenedApplication&) = default;
    };
    // Completions may run on any thread, and before the call that takes them returns.
    using OpenApplicationCompletion = std::function<void(OpenedApplication)>;
    // None when it opened, else why not, in words that follow "did not open: ".
    using OpenCompletion = std::function<void(std::optional<std::string> failure)>;

    virtual ~Workspace() = default;

    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // In the order runningApplications() gives them.
    std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) const;
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    virtual void openApplication(const Url& bundle, const OpenConfiguration& configuration,
                                 OpenApplicationCompletion done) = 0;
    // A web address, or a file or folder (file URL), with the default app.
    virtual void open(const Url& url, OpenCompletion done) = 0;
    // Shows the files selected in the file manager; never opens them. `done` hears none once
    // they are shown, else why not, in words that follow "failed: ".
    virtual void activateFileViewerSelecting(const std::vector<Url>& files, OpenCompletion done) = 0;
};

} // namespace kivo
