#pragma once
// What the launcher's footer shows: the key hints that fit the current selection, scope and
// banner, or the last clipboard error in their place, and whether search folders need review.
#include "Kivo/Keys/KeyHint.h"
#include "Kivo/Launcher/FeedbackBanner.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct LauncherFooter {
    struct Inputs {
        std::optional<FeedbackBanner::Kind> feedback{};
        KivoPreferences::Scope scope = KivoPreferences::Scope::commands;
        bool queryIsEmpty = true;
        std::size_t shownRowCount = 0;
        // The kind of the selected shown row; absent when the selection is outside them.
        std::optional<Command::Kind> selectedKind{};
        bool selectionCanRun = true;
        bool hasPreviewFile = false;
        bool hasFileFolderFailures = false;
        std::optional<std::string> clipboardActionError{};
        std::optional<std::string> runError{};
    };

    static LauncherFooter make(const Inputs& inputs);

    static constexpr const char* reviewAccessLabel = "Review Access";
    static constexpr const char* reviewAccessHelp = "Some search folders need attention";
    static constexpr int errorLineLimit = 2;  // the help tooltip shows the rest

    friend bool operator==(const LauncherFooter&, const LauncherFooter&) = default;

    // Replaces the hints and the review button while present.
    std::optional<QString> error;
    bool showsReviewAccess = false;
    std::vector<KeyHint> hints;
};

} // namespace kivo
