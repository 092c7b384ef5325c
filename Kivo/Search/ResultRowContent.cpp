/*
 * Turns a ResultRow into the strings and flags a result row draws: file results get a folder and a
 * suffix, other rows a detail.
 */
#include "Kivo/Search/ResultRowContent.h"

#include "Kivo/Keys/KeyNames.h"

namespace kivo {

namespace {

// Uses the view's size, so text needs no terminating null.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Only file results get a tooltip: the URL path for a File target, otherwise the command's detail.
QString tooltipOf(const Command& command) {
    if (!command.isFileResult()) return {};
    if (const auto* file = command.target().getIf<Command::Target::File>()) return qt(file->url.path());
    return qt(command.detail());
}

} // namespace

ResultRowContent ResultRowContent::make(const ResultRow& row, bool showsShortcut) {
    const Command& command = row.command;
    ResultRowContent content;
    content.title = qt(command.title());
    content.dimsTitle = !row.canRun();
    const auto& fileDetail = command.fileDetail();
    // Example: a folder whose file detail names "~" as its folder hides the detail line.
    content.showsDetail = !(command.kind() == Command::Kind::folder && fileDetail && fileDetail->folder == "~");
    if (fileDetail) {
        content.hasFileDetail = true;
        content.fileFolder = qt(fileDetail->folder);
        // Folders show "Folder" after the separator; other file results show their size and then
        // their day.
        content.fileSuffix = command.kind() == Command::Kind::folder
                                 ? QStringLiteral("\u00B7 Folder")
                                 : QStringLiteral("\u00B7 ") + qt(fileDetail->size) + QStringLiteral(" \u00B7 ") +
                                       qt(fileDetail->day);
    } else {
        const std::string& detail = row.detail();
        // An empty row detail falls back to the kind's label.
        content.detail = detail.empty() ? kindLabel(command.kind()) : qt(detail);
    }
    content.tooltip = tooltipOf(command);
    // File results and clipboard items can show the copied marker.
    content.hasCopiedMarker = command.isFileResult() || command.kind() == Command::Kind::clipboard;
    if (showsShortcut) content.keycaps = KeyNames::keycaps(qt(command.shortcut()));
    return content;
}

QString ResultRowContent::kindLabel(Command::Kind kind) {
    // The setting kind shows "Settings"; every other kind shows its raw value.
    return kind == Command::Kind::setting ? QStringLiteral("Settings") : qt(rawValue(kind));
}

QString ResultRowContent::copiedText(bool pathOnly) {
    return pathOnly ? QStringLiteral("Path copied") : QStringLiteral("Copied");
}

} // namespace kivo
