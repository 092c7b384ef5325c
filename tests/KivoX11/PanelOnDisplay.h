#pragma once
// A launcher panel on a real display whose window manager the test plays: the panel's services,
// real where the display needs them (scheduler, clock, screens), in memory otherwise.
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Panel/LauncherPanel.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Qt/QtScreens.h"
#include "tests/KivoX11/WindowManagerPart.h"

namespace kivo::testing {

class PanelOnDisplay : public WindowManagerPart {
protected:
    LauncherPanel::Services panelServices(PanelWindow& window) {
        return {window, scheduler, clock, accessibility, screens, defaults};
    }

    QtScheduler scheduler;
    SystemClock clock;
    MemoryAccessibilitySettings accessibility;
    QtScreens screens;
    MemoryUserDefaults defaults;
};

} // namespace kivo::testing
