#pragma once
// The About page: the app's icon, name and tagline, the version line from the build
// information, an update check that is disabled without an updater, and two buttons that open
// the project's page for new issues, with why it did not open when it did not. Made afresh
// each time its section is chosen.
#include "Kivo/Shell/AppBuildInfo.h"
#include "Platform/Url.h"
#include "Platform/Workspace.h"

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

namespace kivo {

class AboutSettingsPage final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ qmlName CONSTANT)
    Q_PROPERTY(QString tagline READ qmlTagline CONSTANT)
    Q_PROPERTY(QString versionText READ qmlVersionText CONSTANT)
    Q_PROPERTY(bool hasCommit READ hasCommit CONSTANT)
    Q_PROPERTY(QString buildPrefix READ qmlBuildPrefix CONSTANT)
    Q_PROPERTY(QString commit READ qmlCommit CONSTANT)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates CONSTANT)
    Q_PROPERTY(QString checkForUpdatesTitle READ qmlCheckTitle CONSTANT)
    Q_PROPERTY(QString reportBugTitle READ qmlReportTitle CONSTANT)
    Q_PROPERTY(QString requestFeatureTitle READ qmlRequestTitle CONSTANT)
    Q_PROPERTY(QString openFailure READ qmlOpenFailure NOTIFY openFailureChanged)

public:
    static constexpr std::string_view nameText = "Kivo";
    static constexpr std::string_view taglineText = "Your apps. One command away.";
    static constexpr std::string_view developmentBuildText = "Development build";
    static constexpr std::string_view buildPrefixText = "Build ";
    static constexpr std::string_view checkForUpdatesText = "Check for Updates";
    static constexpr std::string_view reportBugText = "Report Bug";
    static constexpr std::string_view requestFeatureText = "Request Feature";
    static constexpr std::string_view newIssueAddress = "https://github.com/kivo-app/kivo/issues/new";
    static constexpr std::string_view openFailurePrefix = "The issue page did not open: ";

    // `checkForUpdates` is empty when Kivo runs without an updater.
    AboutSettingsPage(AppBuildInfo build, std::function<void()> checkForUpdates, Workspace& workspace,
                      QObject* parent = nullptr);

    static const Url& newIssueURL();

    // "Version " and the version, or "Development build" when the bundle states none.
    std::string versionText() const;
    bool hasCommit() const { return build_.commit.has_value(); }
    bool canCheckForUpdates() const { return static_cast<bool>(checkForUpdates_); }

    Q_INVOKABLE void checkForUpdates() const;
    // Both open the same page. Nothing else shows that it did not, so the page says why until
    // the next press.
    Q_INVOKABLE void reportBug() { openNewIssue(); }
    Q_INVOKABLE void requestFeature() { openNewIssue(); }
    // Empty while the last press opened the page, or is still opening it.
    const std::string& openFailure() const { return openFailure_; }

signals:
    void openFailureChanged();

private:
    void openNewIssue();
    void setOpenFailure(std::string text);
    QString qmlOpenFailure() const { return QString::fromStdString(openFailure_); }
    static QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
    QString qmlName() const { return q(nameText); }
    QString qmlTagline() const { return q(taglineText); }
    QString qmlVersionText() const { return QString::fromStdString(versionText()); }
    QString qmlBuildPrefix() const { return q(buildPrefixText); }
    QString qmlCommit() const { return QString::fromStdString(build_.commit.value_or(std::string())); }
    QString qmlCheckTitle() const { return q(checkForUpdatesText); }
    QString qmlReportTitle() const { return q(reportBugText); }
    QString qmlRequestTitle() const { return q(requestFeatureText); }

    AppBuildInfo build_;
    std::function<void()> checkForUpdates_;
    Workspace& workspace_;
    std::string openFailure_;
};

} // namespace kivo
