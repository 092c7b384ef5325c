/*
 * Backs the Clipboard page: fixed choice tables map picker indices to preference values, rows are
 * rebuilt from the model and shortcut controller on each read, and the two-press clear keeps its
 * armed state here. The constructor forwards signals from the preferences, the model's usage and
 * status, and the shortcut controller onto the page's own change signals, so bindings refresh
 * without polling. The page disappearing cancels shortcut recording and any armed clear.
 */
#include "Kivo/Settings/ClipboardSettingsPage.h"

#include "KivoCore/Files/FileFormat.h"

#include <QVariantMap>
#include <algorithm>

namespace kivo {

// Values are days; a picker index is a position in this list, so reordering changes which value an
// index stands for.
const std::vector<ClipboardSettingsPage::Choice<std::int64_t>>& ClipboardSettingsPage::retentionChoices() {
    static const std::vector<Choice<std::int64_t>> choices{{"1 day", 1}, {"7 days", 7}, {"30 days", 30}, {"90 days", 90}};
    return choices;
}

const std::vector<ClipboardSettingsPage::Choice<std::int64_t>>& ClipboardSettingsPage::storageChoices() {
    // Values are megabytes, so "1 GB" is stored as 1024.
    static const std::vector<Choice<std::int64_t>> choices{{"64 MB", 64}, {"256 MB", 256}, {"1 GB", 1024}};
    return choices;
}

const std::vector<ClipboardSettingsPage::Choice<std::string>>& ClipboardSettingsPage::separatorChoices() {
    // Values are the literal characters placed between joined items.
    static const std::vector<Choice<std::string>> choices{{"New line", "\n"}, {"Space", " "}, {"Tab", "\t"}};
    return choices;
}

ClipboardSettingsPage::ClipboardSettingsPage(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), excludedApps_(services_.preferences, services_.chooseApps) {
    ClipboardPreferences* preferences = &services_.preferences;
    // All three preference signals feed preferencesChanged, the notify signal of all three picker
    // indices.
    for (auto changed : {&ClipboardPreferences::retentionDaysChanged, &ClipboardPreferences::storageMBChanged,
                         &ClipboardPreferences::separatorChanged})
        connect(preferences, changed, this, &ClipboardSettingsPage::preferencesChanged);
    ClipboardModel* model = &services_.model;
    // A new stored size changes the "Storage limit" row's detail.
    connect(&model->usage(), &ClipboardModelUsage::storedBytesChanged, this, &ClipboardSettingsPage::rowsChanged);
    connect(model, &ClipboardModel::statusChanged, this, &ClipboardSettingsPage::statusChanged);
    ShortcutController* shortcuts = &services_.shortcuts;
    // Label, detail and recording state all feed rowsChanged because shortcutTitle and the "Open
    // clipboard" row read them.
    for (auto changed : {&ShortcutController::labelChanged, &ShortcutController::detailChanged,
                         &ShortcutController::isRecordingChanged})
        connect(shortcuts, changed, this, &ClipboardSettingsPage::rowsChanged);
}

std::string ClipboardSettingsPage::storageDetail() const {
    // A negative stored count is clamped to zero before the unsigned cast, so it cannot wrap to a
    // huge size.
    const auto bytes = static_cast<std::uint64_t>(std::max<qint64>(0, services_.model.usage().storedBytes()));
    return FileFormat::size(bytes, services_.locale) + std::string(storageSuffix);
}

std::string ClipboardSettingsPage::shortcutTitle() const {
    // While recording, the title prompts for keys instead of showing the current label.
    return services_.shortcuts.isRecording() ? "Press shortcut" : services_.shortcuts.label();
}

std::vector<SettingsRow> ClipboardSettingsPage::rows() const {
    // The fourth field is always empty here; only the "Open clipboard" row passes true for the
    // third.
    auto row = [](std::string title, std::string detail, bool anchored = false) {
        return SettingsRow{std::move(title), std::move(detail), anchored, std::nullopt};
    };
    return {
        row("Record clipboard history", "Save new copies on this computer. Turning this off keeps existing history."),
        row("Open clipboard", services_.shortcuts.detail(), true),
        row("Save text and links", "Keep original formatting, up to 1 MB per text format."),
        row("Save images", "Store original images and screenshots, up to 32 MB per copy."),
        row("Save files", "Remember copied files and folders. Original files must remain available for pasting."),
        row("Forget keys and tokens",
            "Text that looks like a key, a token, or a hash is hidden in the list and removed an hour after you copy "
            "it. Pinned items stay."),
        row("Keep history", "Pinned items stay until you delete them."),
        row("Storage limit", storageDetail()),
        row("Join selected text with", "Items follow your selection order."),
        row("Excluded apps", "New copies from these apps are ignored. Existing entries remain until deleted."),
        row("Clear history", "Remove saved content from Kivo. The current system clipboard is unchanged."),
    };
}

void ClipboardSettingsPage::pressClear() {
    // The first press only arms the confirmation and changes the title; nothing is cleared.
    if (!confirmingClear_) {
        confirmingClear_ = true;
        emit clearChanged();
        return;
    }
    // The second press clears, taking pinned items too only when includePinned_ is set, then
    // disarms.
    services_.model.editing().clearHistory(includePinned_);
    confirmingClear_ = false;
    emit clearChanged();
}

void ClipboardSettingsPage::handle(CompanionWindowEvent event) {
    if (event != CompanionWindowEvent::pageDisappeared) return;
    services_.shortcuts.cancelRecording();
    // std::exchange resets the flag and reports whether it was armed, so clearChanged fires only
    // when something changed.
    if (std::exchange(confirmingClear_, false)) emit clearChanged();
}

void ClipboardSettingsPage::setIncludePinned(bool on) {
    if (on == includePinned_) return;
    includePinned_ = on;
    emit clearChanged();
}

namespace {

template <typename T>
int indexOf(const std::vector<ClipboardSettingsPage::Choice<T>>& choices, const T& value) {
    const auto found = std::ranges::find_if(choices, [&](const auto& choice) { return choice.value == value; });
    // Gives -1 when the stored value matches no choice, for example 14 days against the retention
    // table.
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

template <typename T>
const T* valueAt(const std::vector<ClipboardSettingsPage::Choice<T>>& choices, int index) {
    // Out-of-range indices, including -1, give null, so the setters then write nothing.
    if (index < 0 || index >= static_cast<int>(choices.size())) return nullptr;
    return &choices[static_cast<std::size_t>(index)].value;
}

template <typename T>
QStringList labels(const std::vector<ClipboardSettingsPage::Choice<T>>& choices) {
    QStringList list;
    // Labels keep table order, so label i pairs with value i.
    for (const auto& choice : choices) list.append(QString::fromStdString(choice.text));
    return list;
}

} // namespace

int ClipboardSettingsPage::retentionIndex() const { return indexOf(retentionChoices(), services_.preferences.retentionDays()); }
void ClipboardSettingsPage::setRetentionIndex(int index) {
    // For example, index 2 writes 30 days, and index 4 writes nothing.
    if (const auto* value = valueAt(retentionChoices(), index)) services_.preferences.setRetentionDays(*value);
}
int ClipboardSettingsPage::storageIndex() const { return indexOf(storageChoices(), services_.preferences.storageMB()); }
void ClipboardSettingsPage::setStorageIndex(int index) {
    if (const auto* value = valueAt(storageChoices(), index)) services_.preferences.setStorageMB(*value);
}
int ClipboardSettingsPage::separatorIndex() const { return indexOf(separatorChoices(), services_.preferences.separator()); }
void ClipboardSettingsPage::setSeparatorIndex(int index) {
    if (const auto* value = valueAt(separatorChoices(), index)) services_.preferences.setSeparator(*value);
}

QStringList ClipboardSettingsPage::retentionLabels() const { return labels(retentionChoices()); }
QStringList ClipboardSettingsPage::storageLabels() const { return labels(storageChoices()); }
QStringList ClipboardSettingsPage::separatorLabels() const { return labels(separatorChoices()); }

QVariantList ClipboardSettingsPage::qmlRows() const {
    QVariantList list;
    for (const SettingsRow& row : rows()) list.append(QVariant::fromValue(row));
    return list;
}

} // namespace kivo
