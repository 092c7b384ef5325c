/*
 * Backs the About page: the version line, the optional update check, and opening the new-issue
 * page while keeping why it failed for the page to show. Each press clears the old failure first,
 * and the workspace's answer is carried back onto the page's thread before it is stored.
 */
#include "Kivo/Settings/AboutSettingsPage.h"

#include <QPointer>

namespace kivo {

AboutSettingsPage::AboutSettingsPage(AppBuildInfo build, std::function<void()> checkForUpdates, Workspace& workspace,
                                     QObject* parent)
    : QObject(parent), build_(std::move(build)), checkForUpdates_(std::move(checkForUpdates)), workspace_(workspace) {}

const Url& AboutSettingsPage::newIssueURL() {
    // A function-local static, so the address is parsed once on the first call and every later
    // call returns the same object.
    static const Url url = *Url::parse(std::string(newIssueAddress));
    return url;
}

std::string AboutSettingsPage::versionText() const {
    // No version in the build information gives the fixed development text, without the "Version "
    // prefix.
    if (!build_.version) return std::string(developmentBuildText);
    return "Version " + *build_.version;
}

void AboutSettingsPage::checkForUpdates() const {
    if (checkForUpdates_) checkForUpdates_();
}

void AboutSettingsPage::openNewIssue() {
    // Cleared before the open starts, so an earlier press's failure is not shown while this one is
    // pending.
    setOpenFailure({});
    // The workspace answers on any thread; the page lives on the main thread.
    workspace_.open(newIssueURL(), [self = QPointer<AboutSettingsPage>(this)](std::optional<std::string> failure) {
        // Success, or a page already destroyed, leaves nothing to show.
        if (!failure || !self) return;
        // Runs the store on the page's thread; the pointer is checked again there because the page
        // may be destroyed before the call runs.
        QMetaObject::invokeMethod(self.get(), [self, text = std::string(openFailurePrefix) + *failure] {
            if (self) self->setOpenFailure(text);
        });
    });
}

void AboutSettingsPage::setOpenFailure(std::string text) {
    // Equal text emits nothing, so a repeated identical failure does not re-notify the binding.
    if (openFailure_ == text) return;
    openFailure_ = std::move(text);
    emit openFailureChanged();
}

} // namespace kivo
