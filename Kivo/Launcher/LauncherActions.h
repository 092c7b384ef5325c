#pragma once
// What the launcher view's user does: the search field's keys, Return, a click on a row and the
// banner's and the footer's buttons, carried out on the search model or handed to the shell
// through the callbacks. Main thread only.
#include "Kivo/Keys/KeyEvent.h"
#include "Kivo/Launcher/FeedbackBanner.h"
#include "Kivo/Launcher/HeaderKeyTarget.h"
#include "Kivo/Launcher/LauncherFeedback.h"
#include "KivoCore/Commands/ResultRow.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QObject>
#include <QString>
#include <functional>

namespace kivo {

class SearchModel;

class LauncherActions final : public QObject, private HeaderKeyTarget {
    Q_OBJECT

public:
    // The model and the preferences must outlive the actions; `inputs` reads what the view shows.
    LauncherActions(SearchModel& model, KivoPreferences& preferences, std::function<LauncherFeedback::Inputs()> inputs,
                    QObject* parent = nullptr);

    // Callback slots the shell sets once; they start inert.
    std::function<void()> onClose = [] {};
    // True when a preview was open and is now closed.
    std::function<bool()> onClosePreview = [] { return false; };
    // Runs a row; `alternate` opens a file or folder row instead of revealing it.
    std::function<void(const ResultRow&, bool alternate)> onRun = [](const ResultRow&, bool) {};
    std::function<void()> onOpenMenuSettings = [] {};
    std::function<void()> onChooseFileFolders = [] {};
    std::function<void()> onReviewFileAccess = [] {};
    std::function<void()> onPrepareFiles = [] {};

    // A key press in the search field; true when consumed.
    bool keyPressed(const KeyEvent& event);
    Q_INVOKABLE bool keyPressed(int key, int modifiers, const QString& text, bool isAutoRepeat);
    // Return in the field.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void runFeedback(kivo::FeedbackBanner::Kind kind) override;
    // Escape while the banner's button has focus.
    Q_INVOKABLE void feedbackEscape();
    // A click on the shown row at `index`: folders open, files show in the file manager.
    Q_INVOKABLE void clickRow(qint64 index);
    Q_INVOKABLE void reviewFileAccess() { onReviewFileAccess(); }
    // Gives the search field the keyboard focus back.
    void restoreSearchFocus() { emit searchFocusRequested(); }

signals:
    // The view moves keyboard focus to the search field, or to the banner's button.
    void searchFocusRequested();
    void feedbackFocusRequested();

private:
    // The search field's keys act through these.
    bool queryIsEmpty() const override;
    std::size_t shownRowCount() const override;
    KivoPreferences::Scope scope() const override;
    std::optional<FeedbackBanner::Kind> feedback() const override;
    void moveSelection(int step) override;
    void runSelected(bool alternate) override;
    void runSelectedOnceListed() override;
    void runShownRow(std::size_t index, bool alternate) override;
    void toggleScope() override;
    bool enterFilesShortcut() override;
    void clearQuery() override;
    bool closePreview() override;
    void close() override;
    void focusFeedback() override;

    SearchModel& model_;
    KivoPreferences& preferences_;
    std::function<LauncherFeedback::Inputs()> inputs_;
};

} // namespace kivo
