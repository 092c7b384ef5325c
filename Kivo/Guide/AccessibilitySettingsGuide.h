#pragma once
// The settings guide over the accessibility interface: runs the settings command, waits until the
// window it opened can be read and has stopped changing, asks the assistant which section and
// row match the query, scrolls to the row and rings it. One operation at a time: a new command
// cancels the running one and hides the ring at once. Every wait polls on the injected clock;
// every read of the other app runs on the executor. Failures end an operation quietly, except
// an error of the assistant, which goes to the log as "No row: …".
#include "Kivo/Guide/GuideTask.h"
#include "Kivo/Guide/HighlightRing.h"
#include "Kivo/Guide/SettingsGuide.h"
#include "KivoCore/Accessibility/SettingsPane.h"
#include "KivoCore/Accessibility/SettingsReader.h"
#include "Platform/Accessibility.h"
#include "Platform/Logger.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class AccessibilitySettingsGuide final : public SettingsGuide {
public:
    // Every service outlives the guide and the operations it leaves running.
    struct Services {
        Accessibility& accessibility;
        const Workspace& workspace;
        Scheduler& scheduler;
        const Clock& clock;
        Executor& executor;
        MainQueue& mainQueue;
        // Runs the settings command as the launcher would (CommandRunner::run); returns at once.
        std::function<void(const Command&)> run;
        Logger log;  // Log::ovix
        // The desktop's settings program as the workspace names running apps; on a desktop
        // without one, `open` finds no window and ends after its wait.
        std::string systemSettingsID{SettingsReader::systemSettingsID};
    };

    static constexpr Seconds pressPause{0.08};
    static constexpr Seconds pollPause{0.15};
    static constexpr Seconds waitLimit{5};
    static constexpr Seconds revealPause{0.25};

    AccessibilitySettingsGuide(Services services, HighlightRing::Services ring);

    void open(const Command& pane, const std::string& query, std::shared_ptr<const AssistantClient> backend) override;
    void follow(const Command& item, const RunningApplication& app, const std::string& query,
                std::shared_ptr<const AssistantClient> backend) override;

    HighlightRing& ring();
    // Whether an operation runs now.
    bool isBusy() const { return task_ && !task_->isFinished(); }

    struct Context;

private:
    using Body = std::function<void(const std::shared_ptr<GuideTask>&)>;
    void start(const Body& body);

    std::shared_ptr<Context> context_;
    std::shared_ptr<GuideTask> task_;
};

} // namespace kivo
