#pragma once
// Why the launcher shows no rows, and what it offers instead: the banner that is due (Accessibility
// access for menus, folder setup or review, the assistant's file search, or no matches) and the
// one-line status of the Menus scope while no banner applies. Pure functions of the model's state.
#include "Kivo/Launcher/FeedbackBanner.h"
#include "Kivo/Search/MenuState.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>

namespace kivo {

class SearchModel;

struct LauncherFeedback {
    using Kind = FeedbackBanner::Kind;
    using Scope = KivoPreferences::Scope;

    struct Inputs {
        std::string query;         // as typed; untrimmed
        std::size_t rowCount = 0;  // the model's rows, whatever the query
        Scope scope = Scope::commands;
        MenuState menuState = MenuState::unavailable();
        std::string menuAppName;
        bool isIndexingFiles = false;
        bool hasFileFolderFailures = false;
        bool offersFileSearch = false;
        bool ovixWaiting = false;
        // Why the assistant gave no answer for the query, when it failed.
        std::optional<std::string> ovixFailure;
        bool fileSearchSetupCompleted = false;
        bool hasFileSearchPaths = false;
        // What the last "Grant" said; it stands in for the permission banner's detail.
        std::optional<std::string> accessibilityGrantMessage;

        // Rows count only under a query: the field's empty state lists nothing.
        std::size_t shownRowCount() const { return query.empty() ? 0 : rowCount; }
    };

    // The model's state. `canSearchFilesWithOvix` says whether a file index and an assistant
    // client both exist, the part of the file-search offer the model does not show.
    static Inputs inputs(const SearchModel& model, const KivoPreferences& preferences, bool canSearchFilesWithOvix);

    // Absent: no banner.
    static std::optional<Kind> launcherFeedback(const Inputs& inputs);
    // Absent: no message.
    static std::optional<QString> launcherMessage(const Inputs& inputs);
    // The banner for `kind` as the results area shows it; the no-matches button names the next
    // scope, and its detail says why the assistant found nothing when it failed.
    static FeedbackBanner banner(Kind kind, const Inputs& inputs, const std::optional<std::string>& fileSelectionError);
};

} // namespace kivo
