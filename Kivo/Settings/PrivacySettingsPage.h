#pragma once
// The Privacy page: three switches of the preferences, the search folders of the Files scope as
// chips with their failures, and a clear of the learned run counts that takes two presses. The
// folder work itself belongs to the search model; the page calls it and shows its state. Made
// afresh each time its section is chosen. Main thread only.
#include "Kivo/Search/SearchModel.h"
#include "Kivo/Settings/CompanionWindowEvent.h"
#include "Kivo/Settings/SettingsRow.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class PrivacySettingsPage final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hideMenuData READ hideMenuData WRITE setHideMenuData NOTIFY preferencesChanged)
    Q_PROPERTY(bool searchFilesWithOvix READ searchFilesWithOvix WRITE setSearchFilesWithOvix NOTIFY preferencesChanged)
    Q_PROPERTY(bool learnFromUsage READ learnFromUsage WRITE setLearnFromUsage NOTIFY preferencesChanged)
    Q_PROPERTY(QVariantList chips READ qmlChips NOTIFY foldersChanged)
    Q_PROPERTY(QVariantList failures READ qmlFailures NOTIFY foldersChanged)
    Q_PROPERTY(bool showsSavedNote READ showsSavedNote NOTIFY foldersChanged)
    Q_PROPERTY(QString selectionError READ qmlSelectionError NOTIFY foldersChanged)
    Q_PROPERTY(bool canAddFolder READ canAddFolder NOTIFY foldersChanged)
    Q_PROPERTY(bool confirmingClear READ confirmingClear NOTIFY clearChanged)
    Q_PROPERTY(QString clearTitle READ qmlClearTitle NOTIFY clearChanged)
    Q_PROPERTY(QString clearHelp READ qmlClearHelp NOTIFY clearChanged)
    Q_PROPERTY(QVariant historyRow READ qmlHistoryRow NOTIFY clearChanged)
    Q_PROPERTY(QVariantList rows READ qmlRows CONSTANT)
    Q_PROPERTY(bool hasAssistant READ hasAssistant CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)

public:
    static constexpr std::string_view savedNote =
        "Previous folders are saved but not searched. Choose folders again to enable access.";
    static constexpr std::string_view noFolders = "No folders selected";

    struct Services {
        KivoPreferences& preferences;
        // Forgets every run count.
        std::function<void()> clearHistory = [] {};
        // The launcher's model; none leaves the folder buttons doing nothing.
        SearchModel* fileSearch = nullptr;
        // The user's home folder, written as "~" in the chips' help.
        std::optional<std::string> home;
        bool reduceMotion = false;
        // Whether the assistant is set up; without it the page offers nothing that needs it
        // and says where its settings go.
        bool hasAssistant = false;
        // Kivo's folder in the user's settings folder, which holds the assistant's settings.
        std::string assistantFolder = "$XDG_CONFIG_HOME/Kivo";
    };

    struct Chip {
        std::string path;
        std::string name;
        std::string help;
        std::string removeLabel;
    };
    struct Failure {
        std::string path;
        std::string name;
        std::string text;
    };

    explicit PrivacySettingsPage(Services services, QObject* parent = nullptr);
    ~PrivacySettingsPage() override;

    // Rows of the three switches, the folders and the learning switch, in page order. Without
    // an assistant the page leaves off the first row, whose switch only keeps menu data from the
    // assistant; the second says it is not set up and where its settings go (`assistantFolder`,
    // written with "~" for the home folder), and the others do not mention it.
    static std::vector<SettingsRow> rows(bool hasAssistant, const std::string& assistantFolder = {});
    std::vector<SettingsRow> rows() const;
    bool hasAssistant() const { return services_.hasAssistant; }
    SettingsRow historyRow() const;

    std::vector<Chip> chips() const;
    std::vector<Failure> failures() const;
    bool showsSavedNote() const;
    std::optional<std::string> selectionError() const;
    bool canAddFolder() const;
    // The last path component, as a file URL of the path gives it.
    static std::string folderName(const std::string& path);

    Q_INVOKABLE void addFolder();
    Q_INVOKABLE void chooseAgain(const QString& path);
    Q_INVOKABLE void removeFolder(const QString& path);
    // The first press arms the button, the second clears and disarms it.
    Q_INVOKABLE void pressClear();
    void handle(CompanionWindowEvent event);
    // The frames of chips of these ideal widths and one height in a row of `width` (≤ 0: none given).
    Q_INVOKABLE QVariantList chipFrames(const QVariantList& idealWidths, double height, double width) const;
    Q_INVOKABLE double chipsHeight(const QVariantList& idealWidths, double height, double width) const;

    bool confirmingClear() const { return confirmingClear_; }
    bool didClear() const { return didClear_; }
    std::string clearTitle() const { return confirmingClear_ ? "Confirm Clear" : "Clear History"; }
    std::string clearHelp() const;

    bool hideMenuData() const { return services_.preferences.hideMenuData(); }
    void setHideMenuData(bool on) { services_.preferences.setHideMenuData(on); }
    bool searchFilesWithOvix() const { return services_.preferences.searchFilesWithOvix(); }
    void setSearchFilesWithOvix(bool on) { services_.preferences.setSearchFilesWithOvix(on); }
    bool learnFromUsage() const { return services_.preferences.learnFromUsage(); }
    void setLearnFromUsage(bool on) { services_.preferences.setLearnFromUsage(on); }
    bool reduceMotion() const { return services_.reduceMotion; }

signals:
    void preferencesChanged();
    void foldersChanged();
    void clearChanged();

private:
    void setClearState(bool confirming, bool cleared);
    QVariantList qmlChips() const;
    QVariantList qmlFailures() const;
    QString qmlSelectionError() const { return QString::fromStdString(selectionError().value_or(std::string())); }
    QString qmlClearTitle() const { return QString::fromStdString(clearTitle()); }
    QString qmlClearHelp() const { return QString::fromStdString(clearHelp()); }
    QVariant qmlHistoryRow() const { return QVariant::fromValue(historyRow()); }
    QVariantList qmlRows() const;

    Services services_;
    QPointer<SearchModel> fileSearch_;
    KivoPreferences::ObserverToken observer_;
    bool confirmingClear_ = false;
    bool didClear_ = false;
};

} // namespace kivo
