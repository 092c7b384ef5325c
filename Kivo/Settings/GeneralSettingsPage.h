#pragma once
// The General page: launch at login, the launcher's shortcut with its recorder, the scope the
// launcher opens in, and Accessibility access, whose trust is read again every quarter second
// while the page is shown. The page follows the window's events: it stops a recording when
// the app or the window loses the keyboard, and stops reading the trust when the window closes
// or goes to the task bar. Made afresh each time its section is chosen. Main thread only.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Settings/AccessibilityAccess.h"
#include "Kivo/Settings/CompanionWindowEvent.h"
#include "Kivo/Settings/LaunchAtLogin.h"
#include "Kivo/Settings/SettingsRow.h"
#include "Kivo/Shell/ShortcutController.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class GeneralSettingsPage final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* launchAtLogin READ launchAtLoginObject CONSTANT)
    Q_PROPERTY(QString shortcutTitle READ qmlShortcutTitle NOTIFY shortcutChanged)
    Q_PROPERTY(QString shortcutAccessibilityLabel READ qmlShortcutAccessibilityLabel NOTIFY shortcutChanged)
    Q_PROPERTY(int scopeIndex READ scopeIndex WRITE setScopeIndex NOTIFY scopeChanged)
    Q_PROPERTY(QStringList scopeLabels READ scopeLabels CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency CONSTANT)
    Q_PROPERTY(QVariant launchRow READ qmlLaunchRow NOTIFY launchRowChanged)
    Q_PROPERTY(QVariant shortcutRow READ qmlShortcutRow NOTIFY shortcutChanged)
    Q_PROPERTY(QVariant scopeRow READ qmlScopeRow NOTIFY scopeChanged)
    // Accessibility access: its row, whether it is allowed, and the "Grant" button.
    Q_PROPERTY(kivo::AccessibilityAccess* accessibility READ accessibility CONSTANT)

public:
    using OpeningScope = KivoPreferences::OpeningScope;

    static constexpr std::string_view recordingTitle = "Press shortcut";

    struct Services {
        KivoPreferences& preferences;
        // The launcher's shortcut; none leaves the row's button doing nothing.
        ShortcutController* shortcuts = nullptr;
        // Grants accessibility the desktop's way and tells the sentence to show.
        std::function<void(std::function<void(const std::string&)> told)> openAccessibilitySettings = [](auto) {};
        // What the last grant said, wherever it was made; none before one.
        std::function<std::optional<std::string>()> lastAccessibilityGrant = [] { return std::nullopt; };
        LaunchAtLogin::Services launchAtLogin;
        // Whether Kivo may read other apps; asked off the main thread.
        std::function<bool()> hasPermission;
        Scheduler& scheduler;
        Executor& executor;
        MainQueue& main;
        bool reduceMotion = false;
        bool reduceTransparency = false;
    };

    // Reads the trust once, for the first showing.
    explicit GeneralSettingsPage(Services services, QObject* parent = nullptr);
    ~GeneralSettingsPage() override;

    // The rows as shown now; the details follow the state.
    SettingsRow launchRow() const;
    SettingsRow shortcutRow() const;
    SettingsRow scopeRow() const;
    static std::string scopeDetail(OpeningScope scope);

    void handle(CompanionWindowEvent event);
    // The shortcut button.
    Q_INVOKABLE void recordShortcut();

    LaunchAtLogin& launchAtLogin() { return launchAtLogin_; }
    AccessibilityAccess* accessibility() { return &accessibility_; }
    std::string shortcutTitle() const;
    std::string shortcutAccessibilityLabel() const;
    int scopeIndex() const;
    void setScopeIndex(int index);
    static QStringList scopeLabels();
    bool reduceMotion() const { return services_.reduceMotion; }
    bool reduceTransparency() const { return services_.reduceTransparency; }

signals:
    void shortcutChanged();
    void scopeChanged();
    void launchRowChanged();

private:
    void cancelRecording();
    void relabel();
    void refreshSystemSettings();

    QObject* launchAtLoginObject() { return &launchAtLogin_; }
    QString qmlShortcutTitle() const { return QString::fromStdString(shortcutTitle()); }
    QString qmlShortcutAccessibilityLabel() const { return QString::fromStdString(shortcutAccessibilityLabel()); }
    QVariant qmlLaunchRow() const { return QVariant::fromValue(launchRow()); }
    QVariant qmlShortcutRow() const { return QVariant::fromValue(shortcutRow()); }
    QVariant qmlScopeRow() const { return QVariant::fromValue(scopeRow()); }

    Services services_;
    LaunchAtLogin launchAtLogin_;
    AccessibilityAccess accessibility_;
    KivoPreferences::ObserverToken observer_;
    QPointer<ShortcutController> shortcuts_;
};

} // namespace kivo
