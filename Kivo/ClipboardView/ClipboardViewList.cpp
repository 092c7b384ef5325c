/*
 * Turns the model's entries into the flat list of headings and rows the view shows, and passes the
 * view's clicks, toggles, menu picks, drags and paging back to the model. The constructor connects
 * the model's list, use, rename, preview and selection signals to refresh, which rebuilds every
 * item through items and hands the result to the ClipboardListItems model. When the entries
 * change, the previous entries go to the ClipboardPinSequencer. Its effects drive the fade, post
 * deferred work, reveal the focus at the top and swap the shown snapshot. While the sequencer
 * holds a snapshot, shownEntries and every section derived from it come from that snapshot instead
 * of the model.
 */
#include "Kivo/ClipboardView/ClipboardViewList.h"

#include "Kivo/ClipboardView/ClipboardEntryIcon.h"
#include "Kivo/ClipboardView/ClipboardIconImageProvider.h"
#include "Kivo/ClipboardView/ClipboardRows.h"
#include "Kivo/ClipboardView/ClipboardViewValues.h"

#include <QTimer>

#include <algorithm>
#include <map>

namespace kivo {

namespace {

// Yields nullopt for text that Uuid::parse rejects; each invokable below that takes an id returns
// early on that, except toggleRow, which still requests the field focus.
std::optional<Uuid> uuid(const QString& id) { return Uuid::parse(id.toStdString()); }

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Builds the QString from the view's pointer and length, since a string_view need not end in a
// null character.
QString listText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

ClipboardRowLook::Icon iconLook(ClipboardEntryIcon::Look look) {
    using Icon = ClipboardRowLook::Icon;
    switch (look) {
    case ClipboardEntryIcon::Look::thumbnailFit: return Icon::ThumbnailFit;
    case ClipboardEntryIcon::Look::thumbnailFill: return Icon::ThumbnailFill;
    case ClipboardEntryIcon::Look::file: return Icon::FileIcon;
    case ClipboardEntryIcon::Look::app: return Icon::AppIcon;
    case ClipboardEntryIcon::Look::symbol: return Icon::SymbolIcon;
    }
    // Reached only for a value outside the listed enumerators; such an icon is drawn as a symbol.
    return Icon::SymbolIcon;
}

} // namespace

ClipboardViewList::ClipboardViewList(const ClipboardViewServices& services, QObject* parent)
    : QObject(parent), services_(services), pinSequencer_(pinEffects()) {
    ClipboardModel& model = services_.model;
    // Keeps a copy of the entries so the next entriesChanged can hand the pin sequencer the order
    // from before the change.
    lastEntries_ = model.list().entries();
    // Connected before the refresh handlers below, so on entriesChanged or queryChanged Qt
    // delivers sectionsChanged before the items are rebuilt.
    for (auto signal : {&ClipboardModelList::entriesChanged, &ClipboardModelList::queryChanged})
        connect(&model.list(), signal, this, &ClipboardViewList::sectionsChanged);
    const auto items = [this] { refresh(); };
    connect(&model.list(), &ClipboardModelList::queryChanged, this, items);
    connect(&model.uses(), &ClipboardModelUse::copiedIDsChanged, this, items);
    connect(&model.renaming(), &ClipboardModelRename::isRenamingChanged, this, items);
    // Queued like the pane's pictures: the rows ask for a thumbnail once the provider has it.
    connect(&model.preview(), &ClipboardModelPreview::thumbnailsChanged, this, items, Qt::QueuedConnection);
    // The rename text reaches only the focused row's title, but the rows are one list.
    connect(&model.renaming(), &ClipboardModelRename::titleChanged, this, [this, items] {
        // A title change while no rename is open leaves the items as they are, because no row
        // shows the rename text then.
        if (services_.model.renaming().isRenaming()) items();
    });
    connect(&model.list(), &ClipboardModelList::entriesChanged, this, [this] {
        ClipboardModel& model = services_.model;
        // std::exchange stores the new entries and returns the previous ones. The sequencer gets
        // the old order, the current pin revision and the reduce-motion setting before refresh
        // runs, so any snapshot it takes is already in place for the rebuild.
        std::vector<ClipboardEntry> old = std::exchange(lastEntries_, model.list().entries());
        pinSequencer_.entriesChanged(old, model.editing().pinRevision(), reduceMotion_);
        refresh();
    });
    const ClipboardModelSelection& selecting = model.selecting();
    for (auto signal : {&ClipboardModelSelection::focusedIDChanged, &ClipboardModelSelection::selectionChanged})
        connect(&selecting, signal, this, [this] { emit focusChanged(); });
    connect(&selecting, &ClipboardModelSelection::focusedIDChanged, this, [this] {
        // A focus move is revealed here only once the sequencer has caught up with the model's pin
        // revision, so the scroll is not computed while a pin change is in flight.
        if (pinSequencer_.isCaughtUp(services_.model.editing().pinRevision())) revealFocus(false);
    });
    // Fills the list model once at construction; later rebuilds come only from the signals above
    // and from the sequencer's effects.
    refresh();
}

// The sequencer keeps these callbacks and they reach this list's members only when called. defer
// posts work to the next event-loop turn through a zero timer, a snapshot change rebuilds the
// items, and revealFocusAtTop anchors the focused row to the top.
ClipboardPinSequencer::Effects ClipboardViewList::pinEffects() {
    return {.fade =
                [this](double opacity, double seconds, int revision) {
                    // Seconds become whole milliseconds, truncated: 0.25 gives 250 and 0.0004
                    // gives 0.
                    fadeMilliseconds_ = int(seconds * 1000);
                    emit opacityChanged();
                    // The fade is the view's; its end is timed here so a hidden list cannot stall.
                    if (opacity == 0)
                        QTimer::singleShot(fadeMilliseconds_, this,
                                           [this, revision] { pinSequencer_.fadeOutEnded(revision); });
                },
            .defer = [this](std::function<void()> work) { QTimer::singleShot(0, this, std::move(work)); },
            .revealFocusAtTop = [this] { revealFocus(true); },
            .snapshotChanged = [this] { refresh(); }};
}

void ClipboardViewList::revealFocus(bool anchorsTop) {
    const auto& focus = services_.model.selecting().focusedID();
    // Without a focused entry there is nothing to scroll to, and no signal is sent.
    if (!focus) return;
    QVariantList steps;
    // ClipboardRows::reveal works from the model's entries and the sections actually shown, which
    // may come from a snapshot; a step aimed at ClipboardRows::listTopID is flagged toListTop so
    // the view scrolls to the very start rather than to an item.
    for (const auto& step : ClipboardRows::reveal(*focus, services_.model.list().entries(), shownSections(), anchorsTop))
        steps.append(QVariant::fromValue(ClipboardRevealStep{.target = qt(step.target),
                                                             .toListTop = step.target == ClipboardRows::listTopID,
                                                             .anchorsTop = step.anchorsTop}));
    emit revealRequested(steps);
}

void ClipboardViewList::setReduceMotion(bool reduce) {
    // Emits only on a real change; the new value applies from the next entries change handed to
    // the sequencer.
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged();
}

const std::vector<ClipboardEntry>& ClipboardViewList::shownEntries() const {
    // The sequencer's snapshot, when it holds one, takes the place of the model's entries.
    return pinSequencer_.snapshot() ? *pinSequencer_.snapshot() : services_.model.list().entries();
}

std::vector<ClipboardSection> ClipboardViewList::shownSections() const {
    const ClipboardModel& model = services_.model;
    // Any search text gives one section with the results id, no title and every shown entry in
    // order, so items adds no heading while searching.
    if (!model.list().query().empty())
        return {ClipboardSection{std::string(ClipboardSection::resultsID), std::nullopt, shownEntries()}};
    // With no search text, ClipboardSection::history groups the entries using the services' clock,
    // calendar and locale.
    return ClipboardSection::history(shownEntries(), services_.now(), services_.calendar(), services_.locale());
}

// Gives the id's 0-based position in the selection: with selection a, b, c the order of c is 2,
// and an unselected id gives nullopt.
std::optional<int> ClipboardViewList::order(const Uuid& id) const {
    const auto& selection = services_.model.selecting().ids();
    const auto found = std::find(selection.begin(), selection.end(), id);
    if (found == selection.end()) return std::nullopt;
    return int(found - selection.begin());
}

// Each field pairs a role name with the key items' maps use and a default value: text fields
// default to empty, type and iconLook to -1, and flags to false. The entryID field reads the id
// key, which headings fill with a section id and rows with an entry id.
QList<ClipboardListItems::Field> ClipboardViewList::fields() {
    QList<ClipboardListItems::Field> fields;
    for (const char* key : {"title", "subtitle", "selectLabel", "deselectLabel", "iconSource", "iconSymbol"})
        fields.append({key, QString::fromLatin1(key), QString()});
    // A ClipboardRowLook::Item and a ClipboardRowLook::Icon; -1 is neither.
    for (const char* key : {"type", "iconLook"}) fields.append({key, QString::fromLatin1(key), -1});
    for (const char* key : {"first", "renaming", "isPinned", "isCopied"}) fields.append({key, QString::fromLatin1(key), false});
    fields.append({"entryID", QStringLiteral("id"), QString()});
    return fields;
}

QVariantList ClipboardViewList::items() const {
    const ClipboardModel& model = services_.model;
    const auto now = services_.now();
    const Calendar calendar = services_.calendar();
    const Locale locale = services_.locale();
    const bool searching = !model.list().query().empty();
    const auto& copied = model.uses().copiedIDs();
    // While searching every row names its day; most rows share one with their neighbours.
    std::map<ClipboardEntry::Date, std::string> dayTitles;
    // Day titles are cached by start of day, so a search over many rows from one day formats that
    // title once; outside a search no row gets a day title.
    const auto dayTitle = [&](const ClipboardEntry& entry) -> std::optional<std::string> {
        if (!searching) return std::nullopt;
        const auto day = calendar.startOfDay(entry.copiedAt);
        auto [found, added] = dayTitles.try_emplace(day);
        if (added) found->second = ClipboardSection::dayTitle(day, now, calendar, locale);
        return found->second;
    };
    QVariantList items;
    // first marks only the first section's heading. It turns false after that section whether or
    // not it had a heading, so a headless results section leaves no item marked first.
    bool first = true;
    for (const ClipboardSection& section : shownSections()) {
        if (section.title)
            items.append(QVariantMap{{QStringLiteral("type"), int(ClipboardRowLook::Item::Heading)},
                                     {QStringLiteral("id"), qt(section.id)},
                                     {QStringLiteral("title"), qt(*section.title)},
                                     {QStringLiteral("first"), first}});
        first = false;
        for (const ClipboardEntry& entry : section.entries) {
            // Only the focused row is in rename mode, and only while a rename is open; its title
            // shows the rename text and its subtitle the fixed renaming text instead of
            // ClipboardRows::subtitle.
            const bool renaming = model.renaming().isRenaming() && model.selecting().focusedID() == entry.id;
            const ClipboardEntryIcon icon =
                ClipboardEntryIcon::choose(entry, services_.hasThumbnail(entry.id), services_.icons);
            items.append(QVariantMap{
                {QStringLiteral("type"), int(ClipboardRowLook::Item::Row)},
                {QStringLiteral("id"), qt(entry.id.string())},
                {QStringLiteral("title"), qt(ClipboardRows::title(entry, renaming, model.renaming().title()))},
                {QStringLiteral("subtitle"),
                 renaming ? listText(ClipboardRows::renamingText)
                          : qt(ClipboardRows::subtitle(entry, dayTitle(entry), services_.home))},
                {QStringLiteral("renaming"), renaming},
                {QStringLiteral("isPinned"), entry.isPinned},
                {QStringLiteral("isCopied"), std::find(copied.begin(), copied.end(), entry.id) != copied.end()},
                {QStringLiteral("selectLabel"), qt(ClipboardRows::badgeAccessibilityLabel(entry, std::nullopt))},
                {QStringLiteral("deselectLabel"), qt(ClipboardRows::badgeAccessibilityLabel(entry, 0))},
                {QStringLiteral("iconLook"), int(iconLook(icon.look))},
                {QStringLiteral("iconSource"), ClipboardIconImageProvider::source(icon, entry.id)},
                {QStringLiteral("iconSymbol"),
                 icon.look == ClipboardEntryIcon::Look::symbol ? qt(icon.key) : QString()},
            });
        }
    }
    return items;
}

QString ClipboardViewList::focusedIDText() const {
    const auto& focus = services_.model.selecting().focusedID();
    return focus ? qt(focus->string()) : QString();
}

QStringList ClipboardViewList::selectionIDs() const {
    QStringList ids;
    for (const Uuid& id : services_.model.selecting().ids()) ids << qt(id.string());
    return ids;
}

int ClipboardViewList::itemIndex(const QString& target) const {
    // The list-top target is index 0, the start of the list; any other id is looked up in the list
    // model.
    if (target == listText(ClipboardRows::listTopID)) return 0;
    return model_.indexOf(target);
}

void ClipboardViewList::clickRow(const QString& id, int clickCount, int modifiers) {
    const auto entry = uuid(id);
    if (!entry) return;
    const auto flags = Qt::KeyboardModifiers(modifiers);
    // Command is Control here; the Mac's Control key is the Super key.
    const ClipboardRows::Click click =
        ClipboardRows::click(clickCount, {.shift = flags.testFlag(Qt::ShiftModifier),
                                          .control = flags.testFlag(Qt::MetaModifier),
                                          .option = flags.testFlag(Qt::AltModifier),
                                          .command = flags.testFlag(Qt::ControlModifier)});
    ClipboardModel& model = services_.model;
    // A double click makes this entry the sole selection, dropping any multi-selection, and runs
    // the primary use on it; no field focus is requested then.
    if (click.isDouble) {
        model.moves().select(*entry, false, false);
        model.uses().primary();
        return;
    }
    // A single click extends the selection or selects a range as ClipboardRows::click read them
    // from the modifiers, and hands the keyboard back to the field only when the click says so.
    model.moves().select(*entry, click.extending, click.range);
    if (click.focusesField) emit focusRequested();
}

void ClipboardViewList::toggleRow(const QString& id) {
    // Adds or removes this row in the selection without replacing it; the focus request goes out
    // even when the id does not parse.
    if (const auto entry = uuid(id)) services_.model.moves().select(*entry, true, false);
    emit focusRequested();
}

void ClipboardViewList::rowShown(const QString& id) {
    const auto entry = uuid(id);
    const ClipboardModel& model = services_.model;
    // Paging follows rows appearing: when ClipboardRows::loadsMore accepts this entry against the
    // loaded entries and the current limit, the model loads more.
    if (entry && ClipboardRows::loadsMore(*entry, model.list().entries(), model.list().limit())) services_.model.list().loadMore();
}

QVariantList ClipboardViewList::menuItems(const QString& id) const {
    const auto entry = uuid(id);
    const ClipboardModel& model = services_.model;
    if (!entry) return {};
    // The entry is looked up in the model's entries, not in the shown snapshot, so a row found
    // only in a snapshot gets an empty menu.
    const auto found = std::find_if(model.list().entries().begin(), model.list().entries().end(),
                                    [&](const ClipboardEntry& candidate) { return candidate.id == *entry; });
    if (found == model.list().entries().end()) return {};
    QVariantList items;
    // Each menu item's action goes to the view as an int, which runMenuItem maps back to a
    // ClipboardAction.
    for (const auto& item : ClipboardRows::menu(model.actions().offered(*entry), ClipboardRows::menuCount(model.selecting().ids(), *entry),
                                                found->isPinned))
        items.append(QVariantMap{{QStringLiteral("action"), int(item.action)},
                                 {QStringLiteral("title"), qt(item.title)},
                                 {QStringLiteral("symbol"), qt(item.symbol)},
                                 {QStringLiteral("shortcut"), qt(item.shortcutText)},
                                 {QStringLiteral("isDestructive"), item.isDestructive},
                                 {QStringLiteral("hasDivider"), item.hasDivider}});
    return items;
}

void ClipboardViewList::runMenuItem(const QString& id, int action) {
    const auto entry = uuid(id);
    // Rejects ids that do not parse and action numbers outside allClipboardActions, so only
    // numbers from 0 up to its size less one are cast back.
    if (!entry || action < 0 || action >= int(allClipboardActions.size())) return;
    ClipboardModel& model = services_.model;
    // A menu opened on a row outside the selection first makes that row the sole selection, so the
    // action runs on it; a row already in the selection keeps the whole selection.
    if (!order(*entry)) model.moves().select(*entry, false, false);
    model.actions().run(ClipboardAction(action));
}

void ClipboardViewList::dragRow(const QString& id) { services_.model.transfer().startDrag(id); }

int ClipboardViewList::rowBackground(bool focused, int order, bool hovered) const {
    using Look = ClipboardRowLook::Background;
    // A negative order from the view means the row is not selected; 0 and above pass on as its
    // place in the selection.
    switch (ClipboardRows::background(focused, order >= 0 ? std::optional<int>(order) : std::nullopt, hovered)) {
    case ClipboardRows::Background::focused: return int(Look::Focused);
    case ClipboardRows::Background::selected: return int(Look::Selected);
    case ClipboardRows::Background::hovered: return int(Look::Hovered);
    case ClipboardRows::Background::none: return int(Look::NoBackground);
    }
    // Reached only for a value outside the listed enumerators.
    return int(Look::NoBackground);
}

QString ClipboardViewList::badgeTooltip(int order) const {
    // As in rowBackground, a negative order stands for no order.
    return qt(ClipboardRows::badgeTooltip(order >= 0 ? std::optional<int>(order) : std::nullopt));
}

} // namespace kivo
