/*
 * Owns the settings window's navigation, view and desktop host, built in that member order so the
 * view can take the navigation and the host factory can take the view. The host's three callbacks
 * send close requests, key presses and window events back into this object. Presenting optionally
 * picks a section, marks the companion open, raises the window, shows the view and then activates
 * the app. Closing tells a shown view it is closing, hides the host, clears the open mark and then
 * refreshes activation.
 */
#include "Kivo/Settings/CompanionWindow.h"

#include "Kivo/Keys/EditMenu.h"
#include "Kivo/Shell/ShortcutController.h"

namespace kivo {

CompanionWindow::CompanionWindow(CompanionView::Services services, CompanionView::Callbacks callbacks,
                                 AppActivation& activation, const MakeHost& makeHost, QObject* parent)
    : QObject(parent), services_(services), activation_(activation),
      navigation_(std::make_unique<CompanionNavigation>()),
      view_(std::make_unique<CompanionView>(services, std::move(callbacks), navigation_.get())),
      host_(makeHost(*view_)) {
    // These lambdas capture this and live in the host, which the destructor resets before any
    // other member goes.
    host_->onCloseRequested = [this] { close(); };
    host_->onKeyPress = [this](const KeyEvent& event) { return keyPressed(event); };
    host_->onEvent = [this](CompanionWindowEvent event) { view_->windowEvent(event); };
}

// The window's content reads the view, so the window goes first.
CompanionWindow::~CompanionWindow() { host_.reset(); }

void CompanionWindow::present(std::optional<CompanionSection> section) {
    if (section) navigation_->setSection(section);
    activation_.setCompanionIsOpen(true);
    activation_.becomeRegular();
    if (host_->isMiniaturized()) host_->deminiaturize();
    host_->makeKeyAndOrderFront();
    view_->setShown(true);
    activation_.activate();
}

void CompanionWindow::close() {
    // Only a shown view gets windowWillClose, so a second close, or a close before any present,
    // sends it no event.
    if (view_->isShown()) {
        view_->windowEvent(CompanionWindowEvent::windowWillClose);
        view_->setShown(false);
    }
    host_->orderOut();
    // The open mark is cleared before the refresh, so the refresh sees the window as closed.
    activation_.setCompanionIsOpen(false);
    activation_.refresh();
}

bool CompanionWindow::keyPressed(const KeyEvent& event) {
    // The first controller that is recording takes the key and its answer is returned; a null or
    // idle controller is skipped, so with none recording the edit keys are checked.
    for (ShortcutController* controller : {services_.shortcuts, services_.clipboardShortcuts}) {
        if (!controller || !controller->isRecording()) continue;
        // Keys a Mac keyboard lacks cannot become a shortcut; the controller refuses them.
        constexpr int unusableKey = 128;
        return controller->keyDown(event.keyCode.value_or(unusableKey), event.modifiers, event.isModifierOnly,
                                   event.isAutoRepeat, true);
    }
    // The window has no menu bar to carry these two key equivalents.
    const std::optional<EditMenu::Action> action = EditMenu::actionFor(event);
    if (action == EditMenu::Action::performClose) {
        close();
        return true;
    }
    if (action == EditMenu::Action::terminate) {
        onQuit();
        return true;
    }
    if (!event.is(KeyEvent::escapeKey)) return false;
    cancelOperation();
    return true;
}

} // namespace kivo
