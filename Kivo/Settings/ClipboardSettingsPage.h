#pragma once
// The Clipboard page: recording on or off, the clipboard shortcut, the kinds of copies kept,
// how long and how much is kept, the join separator, the apps whose copies are ignored, and a
// clear of the history that takes two presses. Every control writes the clipboard preferences
// at once; the controller applies them. Made afresh each time its section is chosen. Main
// thread only.
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Settings/CompanionWindowEvent.h"
#include "Kivo/Settings/ExcludedAppsEditor.h"
#include "Kivo/Settings/SettingsRow.h"
#include "Kivo/Shell/ShortcutController.h"
#include "Platform/Locale.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class ClipboardSettingsPage final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ qmlRows NOTIFY rowsChanged)
    Q_PROPERTY(QString shortcutTitle READ qmlShortcutTitle NOTIFY rowsChanged)
    Q_PROPERTY(kivo::ExcludedAppsEditor* excludedApps READ excludedApps CONSTANT)
    Q_PROPERTY(QStringList retentionLabels READ retentionLabels CONSTANT)
    Q_PROPERTY(QStringList storageLabels READ storageLabels CONSTANT)
    Q_PROPERTY(QStringList separatorLabels READ separatorLabels CONSTANT)
    Q_PROPERTY(int retentionIndex READ retentionIndex WRITE setRetentionIndex NOTIFY preferencesChanged)
    Q_PROPERTY(int storageIndex READ storageIndex WRITE setStorageIndex NOTIFY preferencesChanged)
    Q_PROPERTY(int separatorIndex READ separatorIndex WRITE setSeparatorIndex NOTIFY preferencesChanged)
    Q_PROPERTY(bool confirmingClear READ confirmingClear NOTIFY clearChanged)
    Q_PROPERTY(bool includePinned READ includePinned WRITE setIncludePinned NOTIFY clearChanged)
    Q_PROPERTY(QString clearTitle READ qmlClearTitle NOTIFY clearChanged)
    Q_PROPERTY(QString status READ qmlStatus NOTIFY statusChanged)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)
    Q_PROPERTY(QObject* preferences READ preferencesObject CONSTANT)

public:
    static constexpr std::string_view privacyNote =
        "Content marked confidential or temporary is ignored. Content and queries never go to AI or analytics.";
    static constexpr std::string_view storageSuffix = " saved. Old unpinned items are removed first.";
    static constexpr std::string_view panelTitle = "Exclude Apps from Clipboard History";

    using ChooseApps = ExcludedAppsEditor::ChooseApps;

    struct Services {
        ClipboardModel& model;
        ShortcutController& shortcuts;
        ClipboardPreferences& preferences;
        ChooseApps chooseApps;
        Locale locale = Locale::current();
    };

    template <typename T>
    struct Choice {
        std::string text;
        T value;
    };
    static const std::vector<Choice<std::int64_t>>& retentionChoices();
    static const std::vector<Choice<std::int64_t>>& storageChoices();
    static const std::vector<Choice<std::string>>& separatorChoices();

    explicit ClipboardSettingsPage(Services services, QObject* parent = nullptr);

    // The eleven rows in page order, details as they read now.
    std::vector<SettingsRow> rows() const;
    // The stored size as the "Storage limit" row says it.
    std::string storageDetail() const;
    std::string shortcutTitle() const;
    // The apps whose copies are ignored.
    ExcludedAppsEditor* excludedApps() { return &excludedApps_; }

    Q_INVOKABLE void recordShortcut() { services_.shortcuts.beginRecording(); }
    Q_INVOKABLE void pressClear();
    void handle(CompanionWindowEvent event);

    int retentionIndex() const;
    void setRetentionIndex(int index);
    int storageIndex() const;
    void setStorageIndex(int index);
    int separatorIndex() const;
    void setSeparatorIndex(int index);
    bool confirmingClear() const { return confirmingClear_; }
    bool includePinned() const { return includePinned_; }
    void setIncludePinned(bool on);
    std::string clearTitle() const { return confirmingClear_ ? "Confirm Clear" : "Clear History"; }

signals:
    void rowsChanged();
    void preferencesChanged();
    void clearChanged();
    void statusChanged();

private:
    QStringList retentionLabels() const;
    QStringList storageLabels() const;
    QStringList separatorLabels() const;
    QVariantList qmlRows() const;
    QString qmlShortcutTitle() const { return QString::fromStdString(shortcutTitle()); }
    QString qmlClearTitle() const { return QString::fromStdString(clearTitle()); }
    QString qmlStatus() const { return QString::fromStdString(services_.model.status().value_or(std::string())); }
    bool hasStatus() const { return services_.model.status().has_value(); }
    QObject* preferencesObject() const { return &services_.preferences; }

    Services services_;
    bool confirmingClear_ = false;
    bool includePinned_ = false;
    ExcludedAppsEditor excludedApps_;
};

} // namespace kivo
