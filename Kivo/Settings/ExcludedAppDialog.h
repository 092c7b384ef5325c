#pragma once
// The picker of the Clipboard page's "Add App…": a Qt file dialog over application entries,
// several at a time, in front of the settings window.
#include "Kivo/Settings/ClipboardSettingsPage.h"

namespace kivo {

struct ExcludedAppDialog {
    // Starts in the first of `folders` that exists.
    static ClipboardSettingsPage::ChooseApps picker(std::vector<std::filesystem::path> folders);
};

} // namespace kivo
