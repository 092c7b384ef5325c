#pragma once
// How tall the panel's content is: the clipboard history's fixed height, and the launcher's,
// which follows its rows, banner and message so that the panel hugs what it shows.
#include <cstddef>

namespace kivo {

struct LauncherPresentation {
    static constexpr double clipboardHeight = 540;
    static constexpr double emptyLauncherHeight = 113.5;  // header, footer and the list's padding
    static constexpr double messageHeight = 209;
    static constexpr double feedbackHeight = 204.5;
    static constexpr double rowHeight = 50;
    static constexpr double rowSpacing = 3;
    // Further rows scroll inside the list instead of growing the panel.
    static constexpr std::size_t maximumCountedRows = 6;
    static constexpr double rowsChromeHeight = 121.5 + 9.5;

    // `shownRowCount` is the number of rows the list shows, none while the query is empty.
    static double launcherHeight(bool showsFeedback, std::size_t shownRowCount, bool showsMessage);
};

} // namespace kivo
