#pragma once
// Every decision the launcher view shows, computed from the search model: the content height,
// the banner or status message, the selected row's kind, the footer and the header's texts. It
// follows the model's and the preferences' changes and tells the view only what changed; what the
// user does in the view is its part `actions`. Main thread only.
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Launcher/FeedbackBanner.h"
#include "Kivo/Launcher/LauncherActions.h"
#include "Kivo/Launcher/LauncherFeedback.h"
#include "Kivo/Launcher/LauncherFooter.h"
#include "Kivo/Launcher/LauncherHeader.h"
#include "Kivo/Launcher/LauncherTexts.h"
#include "KivoCore/Commands/ResultRow.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Url.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace kivo {

class SearchModel;

class LauncherViewState : public QObject {
    Q_OBJECT
    Q_PROPERTY(kivo::LauncherActions* actions READ actionsObject CONSTANT)
    Q_PROPERTY(kivo::LauncherTexts texts READ texts CONSTANT)
    Q_PROPERTY(double height READ height NOTIFY heightChanged)
    Q_PROPERTY(bool hasFeedback READ hasFeedback NOTIFY feedbackChanged)
    Q_PROPERTY(kivo::FeedbackBanner banner READ banner NOTIFY feedbackChanged)
    Q_PROPERTY(QString bannerIdentity READ bannerIdentity NOTIFY feedbackChanged)
    Q_PROPERTY(QString message READ qmlMessage NOTIFY messageChanged)
    Q_PROPERTY(QVariantList hints READ qmlHints NOTIFY footerChanged)
    Q_PROPERTY(QString footerError READ qmlFooterError NOTIFY footerChanged)
    Q_PROPERTY(bool showsReviewAccess READ showsReviewAccess NOTIFY footerChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY headerChanged)
    Q_PROPERTY(QString searchAccessibilityLabel READ searchAccessibilityLabel NOTIFY headerChanged)
    // A new opening, until the view has drawn it: the view shows its state at once, unanimated.
    Q_PROPERTY(bool freshOpening READ freshOpening NOTIFY freshOpeningChanged)

public:
    // The model, the preferences and the queue must outlive the state.
    LauncherViewState(SearchModel& model, KivoPreferences& preferences, MainQueue& main, QObject* parent = nullptr);
    ~LauncherViewState() override;

    LauncherActions& actions() { return actions_; }
    LauncherActions* actionsObject() { return &actions_; }
    static LauncherTexts texts() { return {}; }

    // Whether a file index and an assistant client both exist. Call refresh() when that changes.
    std::function<bool()> canSearchFilesWithOvix = [] { return false; };
    // Whether an assistant client exists. Call refresh() when that changes.
    std::function<bool()> hasAssistant = [] { return false; };

    // The values as of the last refresh. The model changes several properties in one operation,
    // so its signals schedule one refresh on the main queue rather than showing each step.
    double height() const { return state_.height; }
    std::optional<FeedbackBanner::Kind> feedbackKind() const { return state_.feedback; }
    bool hasFeedback() const { return state_.feedback.has_value(); }
    // Meaningful only while there is feedback.
    const FeedbackBanner& banner() const { return state_.banner; }
    // Changes whenever the banner must be built afresh, at every opening included.
    const QString& bannerIdentity() const { return state_.bannerIdentity; }
    const std::optional<QString>& message() const { return state_.message; }
    std::optional<Command::Kind> selectedKind() const { return state_.selectedKind; }
    const LauncherFooter& footer() const { return state_.footer; }
    bool showsReviewAccess() const { return state_.footer.showsReviewAccess; }
    const QString& prompt() const { return state_.prompt; }
    const QString& searchAccessibilityLabel() const { return state_.searchLabel; }
    // File rows are on screen: the shell then lets the keys move through them.
    bool showsFileResults() const { return state_.showsFileResults; }
    // The selected row's file, for the preview.
    const std::optional<Url>& previewFile() const { return state_.previewFile; }

    bool freshOpening() const { return freshOpening_; }
    // The view has drawn a frame on screen: what changes from now on may animate.
    Q_INVOKABLE void frameShown();

    // Brings every value up to date at once, announcing what changed.
    void refresh();

signals:
    void heightChanged();
    void feedbackChanged();
    void messageChanged();
    void selectedKindChanged();
    void footerChanged();
    void headerChanged();
    void showsFileResultsChanged();
    void previewFileChanged();
    void freshOpeningChanged();

private:
    struct State {
        double height = 0;
        std::optional<FeedbackBanner::Kind> feedback;
        FeedbackBanner banner;
        QString bannerIdentity;
        std::optional<QString> message;
        std::optional<Command::Kind> selectedKind;
        LauncherFooter footer;
        QString prompt;
        QString searchLabel;
        bool showsFileResults = false;
        std::optional<Url> previewFile;
    };

    void scheduleRefresh();
    LauncherFeedback::Inputs inputs() const;
    State compute() const;

    QString qmlMessage() const { return state_.message.value_or(QString()); }
    QVariantList qmlHints() const;
    QString qmlFooterError() const { return state_.footer.error.value_or(QString()); }

    SearchModel& model_;
    KivoPreferences& preferences_;
    MainQueue& main_;
    KivoPreferences::ObserverToken observer_;
    bool refreshScheduled_ = false;
    bool freshOpening_ = true;
    State state_;
    LauncherActions actions_;
};

} // namespace kivo
