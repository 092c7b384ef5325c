// Which actions an entry offers, and carrying one out on the selected entries.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include <algorithm>
#include <set>

namespace kivo {

std::vector<ClipboardAction> ClipboardModel::actions(const Uuid& id) const {
    // A row inside the multi-selection speaks for all of it; any other row for itself alone.
    const auto& chosen = selecting_.ids();
    const bool inSelection = std::find(chosen.begin(), chosen.end(), id) != chosen.end();
    const std::vector<Uuid> targets = inSelection ? chosen : std::vector<Uuid>{id};
    std::set<ClipboardKind> kinds;
    bool images = true;
    for (const auto& target : targets)
        if (auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == target; });
            found != entries_.end()) {
            kinds.insert(found->kind);
            images = images && clipboardKindRow(found->kind).content == ClipboardKindRow::Content::image;
        }
    const bool textual = std::all_of(kinds.begin(), kinds.end(), [](ClipboardKind kind) {
        return clipboardKindRow(kind).isText();
    });
    const auto self = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });

    std::vector<ClipboardAction> offered;
    for (ClipboardAction action : allClipboardActions) {
        bool keep = true;
        switch (action) {
        case ClipboardAction::pastePlain:
        case ClipboardAction::cleanText: keep = textual; break;
        case ClipboardAction::preview: keep = self != entries_.end() && ClipboardModelQuickLook::isMedia(*self); break;
        case ClipboardAction::rename: keep = targets.size() == 1; break;
        case ClipboardAction::saveImage: keep = !kinds.empty() && images; break;
        default: break;
        }
        if (keep) offered.push_back(action);
    }
    return offered;
}

void ClipboardModel::run(ClipboardAction action) {
    if (isBusy_ || renaming_.isRenaming() || selectedIDs().empty()) return;
    const TextStyle style = cleanPreview_ ? TextStyle::clean : TextStyle::original;
    switch (action) {
    case ClipboardAction::paste: return use(true, style);
    case ClipboardAction::pastePlain: return use(true, TextStyle::plain);
    case ClipboardAction::copy: return use(false, style);
    case ClipboardAction::pin: return pinSelection();
    case ClipboardAction::rename:
        if (selecting_.ids().size() <= 1) beginRename();
        return;
    case ClipboardAction::selectAll: return selectAll();
    case ClipboardAction::remove: return deleteSelection();
    case ClipboardAction::preview: return quickLook_.toggle();
    case ClipboardAction::cleanText: return showCleanPreview();
    case ClipboardAction::saveImage: return transfer_.exportSelection();
    }
}

bool ClipboardModel::leavesOutImages() const {
    bool image = false, other = false;
    for (const auto& id : selecting_.ids())
        if (auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });
            found != entries_.end())
            (clipboardKindRow(found->kind).content == ClipboardKindRow::Content::image ? image : other) = true;
    return image && other;
}

} // namespace kivo
