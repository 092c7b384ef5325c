#pragma once
// What the settings guide and the highlight ring do with a settings row's handle. Every call
// reads the other app afresh and blocks on it, so it runs off the main thread; one that cannot
// read fails softly.
#include "KivoCore/Accessibility/SettingsRowRef.h"

#include <optional>

namespace kivo {

struct SettingsRowActions {
    SettingsRowActions() = delete;

    static constexpr double rowMargin = 10;

    // "AXSelected" of the row's container; false when unreadable.
    static bool isSelected(const SettingsRowRef& row);
    // Selects the container; true when the app took it.
    static bool select(const SettingsRowRef& row);
    // Scrolls the scroll area so that the row sits in the middle where the content allows; true
    // when nothing needed scrolling or the scroll bar took the new value.
    static bool scrollToVisible(const SettingsRowRef& row);
    // The row's rectangle on screen (top-left origin) while it lies wholly inside its scroll
    // area; none otherwise.
    static std::optional<AXRect> visibleRowFrame(const SettingsRowRef& row);

private:
    static std::optional<AXRect> rowRect(const SettingsRowRef& row);
};

} // namespace kivo
