// The detail pane and the footer of the clipboard view, as values for QML.
#include "Kivo/ClipboardView/ClipboardView.h"

#include "Kivo/ClipboardView/ClipboardDetail.h"
#include "Kivo/ClipboardView/ClipboardIconImageProvider.h"
#include "Kivo/Keys/KeyHint.h"
#include "KivoCore/Files/FileFormat.h"

#include <QLocale>
#include <QUrl>

#include <filesystem>

namespace kivo {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QString fileIconSource(const std::string& path) {
    return ClipboardIconImageProvider::source({ClipboardEntryIcon::Look::file, path}, Uuid());
}

QString kindName(ClipboardKind kind) {
    switch (kind) {
    case ClipboardKind::text: return QStringLiteral("text");
    case ClipboardKind::link: return QStringLiteral("link");
    case ClipboardKind::image: return QStringLiteral("image");
    case ClipboardKind::file: return QStringLiteral("file");
    }
    return {};
}

} // namespace

QVariantMap ClipboardView::detail() const {
    const ClipboardModel& model = services_.model;
    const std::optional<ClipboardEntry> focused = model.focusedEntry();
    const ClipboardDetail::Shows shows =
        ClipboardDetail::shows(model.cleanPreview().has_value(), focused.has_value(), !model.entries().empty());
    QVariantMap pane;
    switch (shows) {
    case ClipboardDetail::Shows::nothing: pane[QStringLiteral("shows")] = QStringLiteral("nothing"); return pane;
    case ClipboardDetail::Shows::placeholder:
        pane[QStringLiteral("shows")] = QStringLiteral("placeholder");
        pane[QStringLiteral("placeholder")] = text(ClipboardDetail::placeholder);
        return pane;
    case ClipboardDetail::Shows::cleanPreview:
        pane[QStringLiteral("shows")] = QStringLiteral("cleanPreview");
        pane[QStringLiteral("badge")] = text(ClipboardDetail::cleanTextBadge);
        pane[QStringLiteral("note")] = text(ClipboardDetail::cleanTextNote);
        pane[QStringLiteral("text")] = qt(ClipboardDetail::cut(*model.cleanPreview()));
        return pane;
    case ClipboardDetail::Shows::entry: break;
    }

    const ClipboardEntry& entry = *focused;
    const std::size_t selected = model.selection().size();
    pane[QStringLiteral("shows")] = QStringLiteral("entry");
    pane[QStringLiteral("kind")] = kindName(entry.kind);
    pane[QStringLiteral("summary")] = qt(ClipboardDetail::summary(selected, model.leavesOutImages()).value_or(""));
    switch (entry.kind) {
    case ClipboardKind::link:
        pane[QStringLiteral("host")] = qt(host(entry).value_or(""));
        [[fallthrough]];
    case ClipboardKind::text:
        pane[QStringLiteral("text")] = qt(ClipboardDetail::cut(model.previewText().value_or(entry.text)));
        break;
    case ClipboardKind::image: {
        pane[QStringLiteral("imageSource")] = model.previewImageSource();
        QStringList tiles;
        if (selected >= 2)
            for (const Uuid& id : model.selection())
                if (QString source = model.thumbnailSource(qt(id.string())); !source.isEmpty()) tiles << source;
        pane[QStringLiteral("tiles")] = tiles;
        pane[QStringLiteral("showsStrip")] = selected >= 2;
        pane[QStringLiteral("stripNote")] = text(ClipboardDetail::imageStripNote);
        const bool showsText = entry.imageText && !entry.imageText->empty() && selected < 2;
        pane[QStringLiteral("imageTextHeading")] = text(ClipboardDetail::imageTextHeading);
        pane[QStringLiteral("imageText")] = showsText ? qt(*entry.imageText) : QString();
        break;
    }
    case ClipboardKind::file: {
        pane[QStringLiteral("imageSource")] = model.previewImageSource();
        const auto& urls = model.previewFileURLs();
        pane[QStringLiteral("fileIcon")] = fileIconSource(urls.empty() ? std::string() : QUrl(qt(urls.front().string())).toLocalFile().toStdString());
        QVariantList files;
        for (const Url& url : urls) {
            const std::filesystem::path path = QUrl(qt(url.string())).toLocalFile().toStdString();
            files.append(QVariantMap{
                {QStringLiteral("name"), qt(path.filename().string())},
                {QStringLiteral("folder"), qt(FileFormat::homeAbbreviated(path.parent_path().string(), services_.home))}});
        }
        pane[QStringLiteral("files")] = files;
        break;
    }
    }
    QVariantList facts;
    if (selected < 2) {
        const auto rows = ClipboardDetail::facts(entry, {.forgetsTokens = services_.preferences.forgetsTokens(),
                                                         .now = services_.now(),
                                                         .calendar = services_.calendar(),
                                                         .locale = services_.locale()});
        for (const auto& fact : rows) {
            QString icon;
            if (fact.label == "Source" && !fact.appID.empty() && services_.icons.app(fact.appID))
                icon = ClipboardIconImageProvider::source({ClipboardEntryIcon::Look::app, fact.appID}, entry.id);
            facts.append(QVariantMap{{QStringLiteral("label"), qt(fact.label)},
                                     {QStringLiteral("value"), qt(fact.value)},
                                     {QStringLiteral("icon"), icon}});
        }
    }
    pane[QStringLiteral("facts")] = facts;
    return pane;
}

ClipboardFooter::State ClipboardView::footerState() const {
    const ClipboardModel& model = services_.model;
    const std::optional<ClipboardEntry> focused = model.focusedEntry();
    const auto& selection = model.selection();
    return {.pastes = model.pastes(),
            .hasCleanPreview = model.cleanPreview().has_value(),
            .selectionCount = selection.size(),
            .focusedKind = focused ? std::optional(focused->kind) : std::nullopt,
            .focusedIsPinned = focused && focused->isPinned,
            .focusedIsSelected = focused && std::find(selection.begin(), selection.end(), focused->id) != selection.end(),
            .isBusy = model.isBusy(),
            .isRenaming = model.isRenaming(),
            .copiedCount = model.copiedIDs().size(),
            .status = model.status(),
            .totalCount = model.totalCount(),
            .canQuickLook = model.canQuickLook(),
            .isEnabled = services_.preferences.isEnabled()};
}

QVariantMap ClipboardView::footer() const {
    const ClipboardFooter::State state = footerState();
    const QString count = QLocale(qt(services_.locale().identifier())).toString(qlonglong(state.totalCount));
    const ClipboardFooter::Status status = ClipboardFooter::status(state, count.toStdString());
    static const char* const kinds[] = {"copied", "message", "paused", "selected", "none", "count"};
    QVariantList hints;
    for (const auto& hint : ClipboardFooter::hints(state))
        hints.append(QVariantMap{{QStringLiteral("hint"), QVariant::fromValue(KeyHint(qt(hint.key), qt(hint.label), hint.isEnabled))},
                                 {QStringLiteral("command"), int(hint.command)},
                                 {QStringLiteral("isEnabled"), hint.isEnabled},
                                 {QStringLiteral("isButton"), hint.isButton}});
    return {{QStringLiteral("statusKind"), QString::fromLatin1(kinds[int(status.kind)])},
            {QStringLiteral("statusText"), qt(status.text)},
            {QStringLiteral("hints"), hints}};
}

void ClipboardView::runHint(int command) {
    ClipboardModel& model = services_.model;
    const ClipboardFooter::State state = footerState();
    using C = ClipboardFooter::Command;
    // A dimmed hint does nothing; the state may have changed since it was drawn.
    for (const auto& hint : ClipboardFooter::hints(state)) {
        if (int(hint.command) != command) continue;
        if (!hint.isEnabled || !hint.isButton) return;
        switch (hint.command) {
        case C::turnOn: return;
        case C::commitRename: model.commitRename(); return;
        case C::cancelRename: model.cancelRename(); return;
        case C::primary: model.primary(); return;
        case C::dismissCleanPreview: model.dismissCleanPreview(); return;
        case C::pastePlain: model.run(ClipboardAction::pastePlain); return;
        case C::quickLook: model.toggleQuickLook(); return;
        case C::select:
            if (const auto& focus = model.focusedID()) model.select(*focus, true, false);
            return;
        case C::pin: model.run(ClipboardAction::pin); return;
        case C::rename: model.run(ClipboardAction::rename); return;
        case C::remove: model.run(ClipboardAction::remove); return;
        }
    }
}

} // namespace kivo
