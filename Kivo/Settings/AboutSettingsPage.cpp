#include "Kivo/Settings/AboutSettingsPage.h"

namespace kivo {

AboutSettingsPage::AboutSettingsPage(AppBuildInfo build, std::function<void()> checkForUpdates, Workspace& workspace,
                                     QObject* parent)
    : QObject(parent), build_(std::move(build)), checkForUpdates_(std::move(checkForUpdates)), workspace_(workspace) {}

const Url& AboutSettingsPage::newIssueURL() {
    static const Url url = *Url::parse(std::string(newIssueAddress));
    return url;
}

std::string AboutSettingsPage::versionText() const {
    if (!build_.version) return std::string(developmentBuildText);
    return "Version " + *build_.version;
}

void AboutSettingsPage::checkForUpdates() const {
    if (checkForUpdates_) checkForUpdates_();
}

void AboutSettingsPage::openNewIssue() const { workspace_.open(newIssueURL(), [](bool) {}); }

} // namespace kivo
