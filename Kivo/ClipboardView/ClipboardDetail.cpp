/*
 * Decides what the detail pane shows and produces its texts: the pane's mode, a summary for
 * several selected items, length and truncation by grapheme, and the facts listed for one entry.
 * Characters are counted with Qt's grapheme boundaries, so a combined character sequence counts
 * once. Numbers and sizes are written the way the locale writes them.
 */
#include "Kivo/ClipboardView/ClipboardDetail.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include "Kivo/Clipboard/ClipboardNumberText.h"
#include "Kivo/ClipboardView/ClipboardEntryTexts.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace kivo {

ClipboardDetail::Shows ClipboardDetail::shows(bool hasCleanPreview, bool hasFocusedEntry, bool hasEntries) {
    // A clean preview wins over a focused entry, which wins over the placeholder.
    if (hasCleanPreview) return Shows::cleanPreview;
    if (hasFocusedEntry) return Shows::entry;
    return hasEntries ? Shows::placeholder : Shows::nothing;
}

std::optional<std::string> ClipboardDetail::summary(std::size_t selectedCount, bool leavesOutImages) {
    // Zero or one selected item gets no summary.
    if (selectedCount < 2) return std::nullopt;
    return std::to_string(selectedCount) + " items, in the order of their numbers" +
           (leavesOutImages ? ". Images are left out." : "");
}

std::string ClipboardDetail::cut(const std::string& text, std::size_t limit) {
    // Counting graphemes needs the whole text only up to the limit: a grapheme is at most a few
    // dozen bytes in practice, so long texts are not converted in full.
    if (text.size() <= limit) return text;
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    std::size_t count = 0;
    qsizetype position = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        // A text with fewer graphemes than the limit is returned whole.
        if (next < 0) return text;
        position = next;
        ++count;
    }
    // A text with exactly `limit` graphemes is also returned whole.
    if (position >= whole.size()) return text;
    // For example, a limit of 3 on "héllo" gives "hél".
    return whole.left(position).toStdString();
}

std::size_t ClipboardDetail::characterCount(const std::string& text) {
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    std::size_t count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

std::string ClipboardDetail::typeName(ClipboardKind kind) { return std::string(clipboardKindRow(kind).typeName); }

std::string ClipboardDetail::lengthText(std::size_t characters, const Locale& locale) {
    return ClipboardNumberText::grouped(characters, locale) + " characters";
}

std::string ClipboardDetail::sizeText(std::int64_t bytes, const Locale& locale) {
    return ClipboardNumberText::size(bytes, locale);
}

std::string ClipboardDetail::moreFilesText(std::size_t fileCount, const Locale& locale) {
    // Only the files beyond fileRowLimit are mentioned; at or below the limit the text is empty.
    if (fileCount <= fileRowLimit) return {};
    return "and " + ClipboardNumberText::grouped(fileCount - fileRowLimit, locale) + " more";
}

std::vector<ClipboardDetail::Fact> ClipboardDetail::facts(const ClipboardEntry& entry, const FactInputs& inputs) {
    std::vector<Fact> facts;
    // The source fact carries the app ID as its third field, and an empty app name reads
    // "Unknown".
    facts.push_back({"Source", entry.sourceAppName.empty() ? "Unknown" : entry.sourceAppName, entry.sourceAppID});
    facts.push_back({"Type", typeName(entry.kind), {}});
    // The third fact depends on the kind's content: text gets its grapheme length, an image its
    // byte size, and files get none.
    switch (clipboardKindRow(entry.kind).content) {
    case ClipboardKindRow::Content::text:
        facts.push_back({"Length", lengthText(characterCount(entry.text), inputs.locale), {}});
        break;
    case ClipboardKindRow::Content::image: facts.push_back({"Size", sizeText(entry.byteCount, inputs.locale), {}}); break;
    case ClipboardKindRow::Content::files: break;
    }
    facts.push_back(
        {"Copied", ClipboardEntryTexts::copiedText(entry.copiedAt, inputs.now, inputs.calendar, inputs.locale), {}});
    // The removal notice appears only for an unpinned token entry while tokens are set to be
    // forgotten.
    if (entry.isToken() && !entry.isPinned && inputs.forgetsTokens)
        facts.push_back({"Removed", std::string(tokenRemoval), {}});
    return facts;
}

} // namespace kivo
