#pragma once
// What one launcher result row shows, decided from the row alone: the detail line or the file
// detail with its suffix, the tooltip, whether the row can carry the copied marker, and the
// keycaps of the shortcut in this desktop's key names. The row's view draws these and decides nothing.
#include "KivoCore/Commands/ResultRow.h"

#include <QString>
#include <QStringList>

namespace kivo {

struct ResultRowContent {
    QString title;
    // A command that still needs a typed value has its title dimmed.
    bool dimsTitle = false;
    // False only for a folder directly in the home folder, whose "~" would say nothing.
    bool showsDetail = true;
    // The detail line of a row without file detail: the row's detail, else its kind's label.
    QString detail;
    bool hasFileDetail = false;
    QString fileFolder;
    // Never truncated: "· Folder", or "· " size " · " day.
    QString fileSuffix;
    // The path of a file or folder row (the command's detail when it has no file target); empty
    // for every other row, which then shows no tooltip.
    QString tooltip;
    // Only rows that can be copied (files, folders, clipboard entries) have the marker.
    bool hasCopiedMarker = false;
    // Empty when the shortcut is not shown.
    QStringList keycaps;

    static ResultRowContent make(const ResultRow& row, bool showsShortcut);
    static QString copiedText(bool pathOnly);
    // A kind's label as the launcher shows it: the stored label, in this desktop's words where
    // the stored one names the other system ("System Settings" is the desktop's "Settings").
    static QString kindLabel(Command::Kind kind);

    friend bool operator==(const ResultRowContent&, const ResultRowContent&) = default;
};

} // namespace kivo
