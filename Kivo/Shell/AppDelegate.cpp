#include "Kivo/Shell/AppDelegate.h"

#include "Kivo/Launcher/LauncherPosition.h"
#include "Kivo/Shell/WelcomeFlag.h"

namespace kivo {

AppDelegate::AppDelegate(Services services)
    : services_(std::move(services)), preferences_(services_.defaults), log_(services_.logSink) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    if (services_.testHost) {
        guard_ = new TestHostGuard(this);
        return;
    }

    launchArguments_ = LaunchArguments(services_.arguments);
    const bool welcomeDue = WelcomeFlag::takeDue(services_.defaults, launchArguments_->welcome);

    panelWindow_ = services_.makePanelWindow();
    panel_ = std::make_unique<LauncherPanel>(LauncherPanel::Services{
        *panelWindow_, services_.scheduler, services_.clock, services_.accessibility, services_.screens,
        services_.defaults});

    openingAction_ = OpeningAction::choose(welcomeDue, *launchArguments_);
    open(*openingAction_);
}

void AppDelegate::open(const OpeningAction& action) {
    switch (action.kind) {
    case OpeningAction::Kind::nothing:
        return;
    // The welcome overlay ends by opening the launcher; without the overlay it opens at once.
    case OpeningAction::Kind::welcome:
    case OpeningAction::Kind::launcher:
        showPanel(emptyLauncherHeight, true);
        return;
    // The clipboard history brings its own drag handle.
    case OpeningAction::Kind::clipboard:
        showPanel(clipboardHeight, false);
        return;
    }
}

void AppDelegate::showPanel(double contentHeight, bool backgroundDragging) {
    panel_->allowsBackgroundDragging = backgroundDragging;
    if (!panel_->isVisible()) {
        const std::optional<Screen> screen = screenContaining(services_.screens.screens(), services_.mouseLocation());
        panel_->resize(contentHeight, false);
        // Without a display under the pointer the panel opens where it was last.
        if (screen) panel_->setFrameOrigin(LauncherPosition::origin(*screen, panel_->frame().size(), services_.defaults));
    }
    panel_->present();
}

} // namespace kivo
