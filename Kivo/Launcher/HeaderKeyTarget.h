#pragma once
// What the header's key handling reads and does while the search field has focus: the search
// model's state and operations, and the launcher view's focus, preview and closing.
#include "Kivo/Launcher/FeedbackBanner.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <cstddef>
#include <optional>

namespace kivo {

class HeaderKeyTarget {
public:
    virtual ~HeaderKeyTarget() = default;

    virtual bool queryIsEmpty() const = 0;
    // The rows the list shows: none while the query is empty.
    virtual std::size_t shownRowCount() const = 0;
    virtual KivoPreferences::Scope scope() const = 0;
    virtual std::optional<FeedbackBanner::Kind> feedback() const = 0;

    virtual void moveSelection(int step) = 0;
    virtual void runSelected(bool alternate) = 0;
    // Return came before any row: the rows still coming for the query on screen (the menus being
    // read) run the selected one once they are listed.
    virtual void runSelectedOnceListed() = 0;
    virtual void runShownRow(std::size_t index, bool alternate) = 0;
    virtual void toggleScope() = 0;
    // True when it switched to Files.
    virtual bool enterFilesShortcut() = 0;
    virtual void clearQuery() = 0;
    // True when a preview was open and is now closed.
    virtual bool closePreview() = 0;
    // Hides the launcher.
    virtual void close() = 0;
    // Moves keyboard focus to the banner's button.
    virtual void focusFeedback() = 0;
    virtual void runFeedback(FeedbackBanner::Kind kind) = 0;
};

} // namespace kivo
