#pragma once
// Reads a settings window of another app (the desktop's settings program or an app's own
// preferences) into commands: the rows of its content pane and the sections of its sidebar, each
// with a handle that selects, scrolls and frames it. Also holds the rules by which the settings
// guide takes a window or pane as loaded. Stateless; the reads block on the other app, so callers
// run them off the main thread. Nothing throws: what cannot be read is absent.
#include "KivoCore/Accessibility/SettingsPane.h"
#include "Platform/Accessibility.h"
#include "Platform/Clock.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct SettingsReader {
    SettingsReader() = delete;

    // The settings program's identifier as the workspace reports running apps.
    static constexpr std::string_view systemSettingsID = "com.apple.systempreferences";
    // Compared exactly with a menu command's shortcut.
    static constexpr std::string_view settingsShortcut = "⌘,";
    // Read in one call per element of the walk, in this order.
    static const std::vector<std::string>& walkAttributes();
    static constexpr std::size_t longestLabel = 80;
    static constexpr Seconds stabilityTime{1.2};
    static constexpr Seconds messagingTimeout{0.5};
    static constexpr int splitGroupDepth = 3;

    // The first running app with that identifier. Asks the workspace only, so it may run on the
    // main thread.
    static std::optional<std::int32_t> systemSettingsPID(const Workspace& workspace,
                                                         std::string_view bundleIdentifier = systemSettingsID);
    static std::optional<std::string> windowTitle(Accessibility& accessibility, std::int32_t pid);
    // Equal for two reads of one window.
    static std::optional<std::int64_t> windowToken(Accessibility& accessibility, std::int32_t pid);
    // None without a split window or without a title.
    static std::optional<SettingsPane> openPane(Accessibility& accessibility, std::int32_t pid);
    // None without a split window; sections are the labels inside rows.
    static std::optional<SettingsSidebar> sidebar(Accessibility& accessibility, std::int32_t pid);

    // A pane has loaded when its non-empty row titles equal the previous poll's and either the
    // window title changed or the pane has had the stability time.
    static bool isLoaded(const std::vector<std::string>& rows, const std::optional<std::vector<std::string>>& previousRows,
                         bool titleChanged, Seconds elapsed);
    // Whether a sidebar belongs to the settings window opened for the guide: a new window with
    // sections, or an old one showing a section titled like the window.
    static bool isSettingsWindow(bool isNew, const std::string& title, const std::vector<std::string>& sections);
    // From a top-left to a bottom-left origin.
    static AXRect appKitFrame(const AXRect& frame, double mainDisplayHeight);

    // The label of an element: a static text's value, any other element's description, trimmed;
    // none when empty or longer than the longest label.
    static std::optional<std::string> label(std::string_view role, const std::optional<std::string>& value,
                                            const std::optional<std::string>& description);

private:
    struct Found;
    static AXElement window(Accessibility& accessibility, std::int32_t pid);
    static std::optional<std::pair<std::vector<AXElement>, std::vector<AXElement>>> parts(const AXElement& window);
    static std::optional<AXElement> first(std::string_view role, const AXElement& under, int depth);
    static void collect(const AXElement& element, const AXElement& container, const std::optional<AXElement>& row,
                        const std::optional<AXElement>& scrollArea, std::vector<Found>& found);
    static std::vector<Found> collectSide(const std::vector<AXElement>& side);
};

} // namespace kivo
