/*
 * Builds the detail pane and the footer bar from the model's focus, selection, previews and
 * status, and runs the footer's hint buttons. Neither is stored: detail and footer are recomputed
 * from the model on each read. The constructor only signals when to read again. It emits
 * detailChanged and footerChanged together for changes that both show, and footerChanged alone for
 * mode, busy, copies, status, recording and total count. footerState gathers the footer's inputs
 * in one place, and both footer and runHint derive the hints from it, so a button runs only what
 * the current state still offers.
 */
#include "Kivo/ClipboardView/ClipboardViewPanes.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include "Kivo/ClipboardView/ClipboardDetail.h"
#include "Kivo/ClipboardView/ClipboardEntryIcon.h"
#include "Kivo/ClipboardView/ClipboardEntryTexts.h"
#include "Kivo/ClipboardView/ClipboardIconImageProvider.h"
#include "Kivo/Keys/KeyHint.h"
#include "KivoCore/Files/FileFormat.h"

#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace kivo {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QString fileIconSource(const std::string& path) {
    // A file icon is keyed by the path alone, with a default Uuid in place of an entry id.
    return ClipboardIconImageProvider::source({ClipboardEntryIcon::Look::file, path}, Uuid());
}

ClipboardPane::Section section(ClipboardKindRow::Content content) {
    switch (content) {
    case ClipboardKindRow::Content::text: return ClipboardPane::Section::TextSection;
    case ClipboardKindRow::Content::image: return ClipboardPane::Section::ImageSection;
    case ClipboardKindRow::Content::files: return ClipboardPane::Section::FileSection;
    }
    // Falls back to no section for a content value outside the listed ones.
    return ClipboardPane::Section::NoSection;
}

// Builds the QString from the view's pointer and length, since a string_view need not end in a
// null character.
QString qtView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

ClipboardViewPanes::ClipboardViewPanes(const ClipboardViewServices& services, QObject* parent)
    : QObject(parent), services_(services) {
    ClipboardModel& model = services_.model;
    // One handler for changes that both the detail pane and the footer draw from.
    const auto panes = [this] {
        emit detailChanged();
        emit footerChanged();
    };
    connect(&model.list(), &ClipboardModelList::entriesChanged, this, panes);
    for (auto signal : {&ClipboardModelSelection::selectionChanged, &ClipboardModelSelection::focusedIDChanged})
        connect(&model.selecting(), signal, this, panes);
    connect(&model.uses(), &ClipboardModelUse::cleanPreviewChanged, this, panes);
    connect(&model.renaming(), &ClipboardModelRename::isRenamingChanged, this, panes);
    connect(&model.quickLook(), &ClipboardModelQuickLook::isOpenChanged, this, panes);
    for (auto signal : {&ClipboardModelPreview::textChanged, &ClipboardModelPreview::fileURLsChanged})
        connect(&model.preview(), signal, this, panes);
    // These reach only the footer; the detail pane, which may cut and count a long text, stays.
    for (auto signal : {&ClipboardModel::modeChanged, &ClipboardModel::isBusyChanged})
        connect(&model, signal, this, &ClipboardViewPanes::footerChanged);
    connect(&model.uses(), &ClipboardModelUse::copiedIDsChanged, this, &ClipboardViewPanes::footerChanged);
    connect(&model, &ClipboardModel::statusChanged, this, &ClipboardViewPanes::footerChanged);
    connect(&model.recording(), &ClipboardModelRecording::recordingOffChanged, this, &ClipboardViewPanes::footerChanged);
    connect(&model.usage(), &ClipboardModelUsage::totalCountChanged, this, &ClipboardViewPanes::footerChanged);
    // The image provider copies new pictures when they change, but it is connected after this
    // presenter; queued, the pane asks for a picture only once the provider holds it.
    for (auto signal : {&ClipboardModelPreview::imageChanged, &ClipboardModelPreview::thumbnailsChanged})
        connect(&model.preview(), signal, this, panes, Qt::QueuedConnection);
    // isEnabled feeds the footer state and forgetsTokens feeds the detail's facts, so each
    // refreshes both panes.
    connect(&services_.preferences, &ClipboardPreferences::isEnabledChanged, this, panes);
    connect(&services_.preferences, &ClipboardPreferences::forgetsTokensChanged, this, panes);
}

ClipboardPane ClipboardViewPanes::detail() const {
    const ClipboardModel& model = services_.model;
    const ClipboardEntry* focused = model.selecting().focusedEntry();
    // Picks what the pane shows from three facts: a clean preview exists, an entry is focused, and
    // the list is non-empty.
    const ClipboardDetail::Shows shows =
        ClipboardDetail::shows(model.uses().cleanPreview().has_value(), focused != nullptr, !model.list().entries().empty());
    ClipboardPane pane;
    switch (shows) {
    // Showing nothing leaves every field of the pane at its default.
    case ClipboardDetail::Shows::nothing: return pane;
    case ClipboardDetail::Shows::placeholder:
        pane.shows = ClipboardPane::Shows::Placeholder;
        pane.placeholder = qtView(ClipboardDetail::placeholder);
        return pane;
    case ClipboardDetail::Shows::cleanPreview:
        pane.shows = ClipboardPane::Shows::CleanPreview;
        pane.section = ClipboardPane::Section::TextSection;
        pane.badge = qtView(ClipboardDetail::cleanTextBadge);
        pane.note = qtView(ClipboardDetail::cleanTextNote);
        // The clean preview text is shortened by ClipboardDetail::cut before it reaches the pane,
        // as entry text is below.
        pane.text = qt(ClipboardDetail::cut(*model.uses().cleanPreview()));
        return pane;
    case ClipboardDetail::Shows::entry: break;
    }

    // Dereferences focused, so ClipboardDetail::shows must choose entry only when an entry is
    // focused.
    const ClipboardEntry& entry = *focused;
    const ClipboardModelPreview& preview = model.preview();
    const std::size_t selected = model.selecting().ids().size();
    pane.shows = ClipboardPane::Shows::Entry;
    const ClipboardKindRow kind = clipboardKindRow(entry.kind);
    pane.section = section(kind.content);
    // The summary is empty text when ClipboardDetail::summary gives none for this selection count.
    pane.summary = qt(ClipboardDetail::summary(selected, model.actions().leavesOutImages()).value_or(""));
    switch (kind.content) {
    case ClipboardKindRow::Content::text:
        // A link also carries its host, and accentsText styles the text as a link; plain text gets
        // neither.
        if (kind.isLink) pane.host = qt(ClipboardEntryTexts::host(entry).value_or(""));
        pane.accentsText = kind.isLink;
        // The preview's text replaces the entry's stored text once the model has it, and either
        // one is cut before display.
        pane.text = qt(ClipboardDetail::cut(preview.text().value_or(entry.text)));
        break;
    case ClipboardKindRow::Content::image: {
        pane.imageSource = preview.imageSource();
        // With two or more selected, the pane adds a strip of the selected entries' thumbnails,
        // skipping ids whose thumbnail the preview does not have yet; three selected with one
        // thumbnail loaded gives one tile.
        if (selected >= 2)
            for (const Uuid& id : model.selecting().ids())
                if (QString source = preview.thumbnailSource(qt(id.string())); !source.isEmpty()) pane.tiles << source;
        pane.showsStrip = selected >= 2;
        pane.stripNote = qtView(ClipboardDetail::imageStripNote);
        // Image text shows only for a single selection, and only when it is present and non-empty;
        // the heading is set either way.
        const bool showsText = entry.imageText && !entry.imageText->empty() && selected < 2;
        pane.imageTextHeading = qtView(ClipboardDetail::imageTextHeading);
        pane.imageText = showsText ? qt(*entry.imageText) : QString();
        break;
    }
    case ClipboardKindRow::Content::files: {
        pane.imageSource = preview.imageSource();
        const auto& urls = preview.fileURLs();
        // The icon follows the first file's local path, or an empty path when there are no URLs;
        // QUrl::toLocalFile gives empty text for a URL that is not a local file.
        pane.fileIcon = fileIconSource(urls.empty() ? std::string() : QUrl(qt(urls.front().string())).toLocalFile().toStdString());
        // At most fileRowLimit rows are listed, while moreFilesText receives the total URL count,
        // so it can describe the rest.
        for (std::size_t i = 0; i < std::min(urls.size(), ClipboardDetail::fileRowLimit); ++i) {
            const std::filesystem::path path = QUrl(qt(urls[i].string())).toLocalFile().toStdString();
            pane.files.append(QVariant::fromValue(ClipboardPaneFile{
                .name = qt(path.filename().string()),
                .folder = qt(FileFormat::homeAbbreviated(path.parent_path().string(), services_.home))}));
        }
        pane.moreFiles = qt(ClipboardDetail::moreFilesText(urls.size(), services_.locale()));
        break;
    }
    }
    // The facts describe a single entry, so a multi-selection shows none.
    if (selected < 2) {
        const auto rows = ClipboardDetail::facts(entry, {.forgetsTokens = services_.preferences.forgetsTokens(),
                                                         .now = services_.now(),
                                                         .calendar = services_.calendar(),
                                                         .locale = services_.locale()});
        for (const auto& fact : rows) {
            QString icon;
            // Only the fact labelled Source can carry an icon, and only when it names an app the
            // icon service knows.
            if (fact.label == "Source" && !fact.appID.empty() && services_.icons.app(fact.appID))
                icon = ClipboardIconImageProvider::source({ClipboardEntryIcon::Look::app, fact.appID}, entry.id);
            pane.facts.append(QVariant::fromValue(ClipboardPaneFact{.label = qt(fact.label), .value = qt(fact.value), .icon = icon}));
        }
    }
    return pane;
}

ClipboardFooter::State ClipboardViewPanes::footerState() const {
    const ClipboardModel& model = services_.model;
    const ClipboardEntry* focused = model.selecting().focusedEntry();
    const auto& selection = model.selecting().ids();
    // Gathers every input of the footer in one place; with no focus, focusedKind is nullopt and
    // the focused flags are false.
    return {.pastes = model.mode() == ClipboardModel::Mode::paste,
            .hasCleanPreview = model.uses().cleanPreview().has_value(),
            .selectionCount = selection.size(),
            .focusedKind = focused ? std::optional(focused->kind) : std::nullopt,
            .focusedIsPinned = focused && focused->isPinned,
            .focusedIsSelected = focused && std::find(selection.begin(), selection.end(), focused->id) != selection.end(),
            .isBusy = model.isBusy(),
            .isRenaming = model.renaming().isRenaming(),
            .copiedCount = model.uses().copiedIDs().size(),
            .totalCount = model.usage().totalCount(),
            .canQuickLook = model.quickLook().canOpen(),
            .isEnabled = services_.preferences.isEnabled(),
            .recordingOff = model.recording().recordingOff()};
}

// Symbol names for the status line; the selected, count and none kinds show no symbol.
std::string_view ClipboardViewPanes::statusSymbol(ClipboardFooter::StatusKind kind) {
    switch (kind) {
    case ClipboardFooter::StatusKind::copied: return "checkmark.circle.fill";
    case ClipboardFooter::StatusKind::paused: return "pause.circle.fill";
    case ClipboardFooter::StatusKind::selected:
    case ClipboardFooter::StatusKind::count:
    case ClipboardFooter::StatusKind::none: return {};
    }
    return {};
}

ClipboardFooterBarState ClipboardViewPanes::footer() const {
    using Tone = ClipboardFooterBarState::Tone;
    const ClipboardFooter::State state = footerState();
    // The total count is formatted in the services' locale, so 12345 reads 12,345 under an English
    // locale and 12.345 under a German one.
    const QString count = QLocale(qt(services_.locale().identifier())).toString(qlonglong(state.totalCount));
    const ClipboardFooter::Status status = ClipboardFooter::status(state, count.toStdString());
    ClipboardFooterBarState footer;
    footer.statusText = qt(status.text);
    footer.symbol = qtView(statusSymbol(status.kind));
    // Copies and a selection get the accent tone, a pause gets its own tone and lets the status
    // open the settings, the count stays plain, and none hides the status.
    switch (status.kind) {
    case ClipboardFooter::StatusKind::copied: footer.tone = Tone::Accent; break;
    case ClipboardFooter::StatusKind::selected: footer.tone = Tone::Accent; break;
    case ClipboardFooter::StatusKind::paused:
        footer.tone = Tone::Paused;
        footer.opensSettings = true;
        break;
    case ClipboardFooter::StatusKind::count: footer.tone = Tone::Plain; break;
    case ClipboardFooter::StatusKind::none: footer.tone = Tone::Hidden; break;
    }
    // Each hint keeps its command as an int, which the view hands back to runHint.
    for (const auto& hint : ClipboardFooter::hints(state))
        footer.hints.append(QVariant::fromValue(ClipboardFooterHint{.hint = KeyHint(qt(hint.key), qt(hint.label), hint.isEnabled),
                                                                    .command = int(hint.command),
                                                                    .isEnabled = hint.isEnabled,
                                                                    .isButton = hint.isButton}));
    return footer;
}

void ClipboardViewPanes::runHint(int command) {
    ClipboardModel& model = services_.model;
    // The hints are rebuilt from the state at call time, not from the state they were drawn with.
    const ClipboardFooter::State state = footerState();
    using C = ClipboardFooter::Command;
    // A dimmed hint does nothing; the state may have changed since it was drawn.
    for (const auto& hint : ClipboardFooter::hints(state)) {
        // The first hint with this command decides; a command that matches no hint does nothing.
        if (int(hint.command) != command) continue;
        if (!hint.isEnabled || !hint.isButton) return;
        switch (hint.command) {
        // turnOn passes the checks above but runs nothing here.
        case C::turnOn: return;
        case C::commitRename: model.renaming().commit(); return;
        case C::cancelRename: model.renaming().cancel(); return;
        case C::primary: model.uses().primary(); return;
        case C::dismissCleanPreview: model.uses().dismissCleanPreview(); return;
        case C::pastePlain: model.actions().run(ClipboardAction::pastePlain); return;
        case C::quickLook: model.quickLook().toggle(); return;
        case C::select:
            // Adds or removes the focused entry in the selection without replacing it; without a
            // focus nothing happens.
            if (const auto& focus = model.selecting().focusedID()) model.moves().select(*focus, true, false);
            return;
        case C::pin: model.actions().run(ClipboardAction::pin); return;
        case C::rename: model.actions().run(ClipboardAction::rename); return;
        case C::remove: model.actions().run(ClipboardAction::remove); return;
        }
    }
}

} // namespace kivo
