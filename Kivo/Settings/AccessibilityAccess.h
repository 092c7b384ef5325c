#pragma once
// The General page's Accessibility row: whether Kivo may read other apps, read again every
// quarter second while the watch runs, and the "Grant" button with what it last said. The status
// beside the button never contradicts what the row says. Main thread only.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Settings/SettingsRow.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class AccessibilityAccess final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPermission READ hasPermission NOTIFY hasPermissionChanged)
    Q_PROPERTY(QVariant row READ qmlRow NOTIFY rowChanged)
    Q_PROPERTY(QString statusText READ qmlStatusText NOTIFY rowChanged)
    Q_PROPERTY(bool showsGrant READ showsGrant NOTIFY rowChanged)

public:
    static constexpr double watchInterval = 0.25;
    static constexpr std::string_view detail = "Allow Kivo to read and run your apps’ menu commands.";
    static constexpr std::string_view allowedText = "Allowed";
    static constexpr std::string_view notAllowedText = "Not allowed";
    // The desktop's support is on, but Kivo cannot read through it yet (often not before the
    // next login); the row says what to do.
    static constexpr std::string_view switchedOnText = "Switched on";

    struct Services {
        // Grants accessibility the desktop's way and tells the sentence to show.
        std::function<void(std::function<void(const std::string&)> told)> openSettings;
        // What the last grant said, wherever it was made (the launcher's banner too); none
        // before one. Read when the page is made.
        std::function<std::optional<std::string>()> lastGrant;
        // Whether Kivo may read other apps; asked off the main thread. None: never watched.
        std::function<bool()> hasPermission;
        Scheduler& scheduler;
        Executor& executor;
        MainQueue& main;
    };

    // Reads the trust once, for the first showing.
    explicit AccessibilityAccess(Services services, QObject* parent = nullptr);
    ~AccessibilityAccess() override;

    bool hasPermission() const { return hasPermission_; }
    bool isWatching() const { return watching_; }
    // Its detail is what the last "Grant" said, once it said something, until Kivo is allowed.
    SettingsRow row() const;
    std::string_view statusText() const;
    // Only while there is something left for "Grant" to do.
    bool showsGrant() const;

    // Does nothing while a watch runs.
    void startWatch();
    void stopWatch();
    // The "Grant" button.
    Q_INVOKABLE void grant();

signals:
    void hasPermissionChanged();
    void rowChanged();

private:
    void checkTrust(std::uint64_t generation);
    QVariant qmlRow() const { return QVariant::fromValue(row()); }
    QString qmlStatusText() const { return QString::fromUtf8(statusText().data(), statusText().size()); }
    bool switchedOn() const;

    Services services_;
    bool hasPermission_ = false;
    std::optional<std::string> grantMessage_;
    bool watching_ = false;
    // A new watch, or the end of one, makes every trust read still under way stale.
    std::uint64_t watchGeneration_ = 0;
    Scheduler::Token sleep_;
    TaskHandle check_;
};

} // namespace kivo
