#pragma once
// The fixed texts of the launcher's header and footer, for QML.
#include "Kivo/Launcher/LauncherFooter.h"
#include "Kivo/Launcher/LauncherHeader.h"

#include <QObject>
#include <QString>

namespace kivo {

class LauncherTexts {
    Q_GADGET
    Q_PROPERTY(QString reviewAccessLabel MEMBER reviewAccessLabel CONSTANT)
    Q_PROPERTY(QString reviewAccessHelp MEMBER reviewAccessHelp CONSTANT)
    Q_PROPERTY(QString fileShortcutMarker MEMBER fileShortcutMarker CONSTANT)
    Q_PROPERTY(QString fileShortcutLabel MEMBER fileShortcutLabel CONSTANT)
    Q_PROPERTY(QString scopeSwitcherLabel MEMBER scopeSwitcherLabel CONSTANT)

public:
    QString reviewAccessLabel = QString::fromUtf8(LauncherFooter::reviewAccessLabel);
    QString reviewAccessHelp = QString::fromUtf8(LauncherFooter::reviewAccessHelp);
    QString fileShortcutMarker = QString::fromUtf8(LauncherHeader::temporaryFileSearchMarker);
    QString fileShortcutLabel = QString::fromUtf8(LauncherHeader::temporaryFileSearchLabel);
    QString scopeSwitcherLabel = QString::fromUtf8(LauncherHeader::scopeSwitcherLabel);
};

} // namespace kivo
