#pragma once
// Opens a settings window for an assistant-ranked settings row, asks the assistant which row of
// the window matches the query and rings it. The guide runs the command itself and logs its own
// failures; both calls return at once. Main thread only.
#include "KivoCore/Assistant/AssistantClient.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/RunningApplication.h"

#include <memory>
#include <string>

namespace kivo {

class SettingsGuide {
public:
    virtual ~SettingsGuide() = default;

    // A System Settings pane (kind setting); `query` as the user typed it.
    virtual void open(const Command& pane, const std::string& query,
                      std::shared_ptr<const AssistantClient> backend) = 0;
    // An app's settings menu item (shortcut "⌘,") of `app`, the app whose menus were read.
    virtual void follow(const Command& item, const RunningApplication& app, const std::string& query,
                        std::shared_ptr<const AssistantClient> backend) = 0;
};

} // namespace kivo
