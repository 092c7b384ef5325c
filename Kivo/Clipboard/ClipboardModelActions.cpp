// Which actions an entry offers, and carrying one out on the selected entries.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "Kivo/Clipboard/ClipboardMediaFile.h"

#include <algorithm>
#include <set>

namespace kivo {

std::vector<ClipboardAction> ClipboardModel::actions(const Uuid& id) const {
    // A row inside the multi-selection speaks for all of it; any other row for itself alone.
    const bool inSelection = std::find(selection_.begin(), selection_.end(), id) != selection_.end();
    const std::vector<Uuid> targets = inSelection ? selection_ : std::vector<Uuid>{id};
    std::set<ClipboardKind> kinds;
    for (const auto& target : targets)
        if (auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == target; });
            found != entries_.end())
            kinds.insert(found->kind);
    const bool textual = std::all_of(kinds.begin(), kinds.end(), [](ClipboardKind kind) {
        return kind == ClipboardKind::text || kind == ClipboardKind::link;
    });
    const auto self = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });

    std::vector<ClipboardAction> offered;
    for (ClipboardAction action : allClipboardActions) {
        bool keep = true;
        switch (action) {
        case ClipboardAction::pastePlain:
        case ClipboardAction::cleanText: keep = textual; break;
        case ClipboardAction::preview: keep = self != entries_.end() && isMedia(*self); break;
        case ClipboardAction::rename: keep = targets.size() == 1; break;
        case ClipboardAction::saveImage: keep = kinds == std::set<ClipboardKind>{ClipboardKind::image}; break;
        default: break;
        }
        if (keep) offered.push_back(action);
    }
    return offered;
}

void ClipboardModel::run(ClipboardAction action) {
    if (isBusy_ || isRenaming_ || selectedIDs().empty()) return;
    const TextStyle style = cleanPreview_ ? TextStyle::clean : TextStyle::original;
    switch (action) {
    case ClipboardAction::paste: return use(true, style);
    case ClipboardAction::pastePlain: return use(true, TextStyle::plain);
    case ClipboardAction::copy: return use(false, style);
    case ClipboardAction::pin: return pinSelection();
    case ClipboardAction::rename:
        if (selection_.size() <= 1) beginRename();
        return;
    case ClipboardAction::selectAll: return selectAll();
    case ClipboardAction::remove: return deleteSelection();
    case ClipboardAction::preview: return toggleQuickLook();
    case ClipboardAction::cleanText: return showCleanPreview();
    case ClipboardAction::saveImage: return exportSelection();
    }
}

bool ClipboardModel::isMedia(const ClipboardEntry& entry) {
    if (entry.kind == ClipboardKind::image) return true;
    if (entry.kind != ClipboardKind::file) return false;
    bool any = false;
    std::size_t start = 0;
    while (start <= entry.text.size()) {
        const std::size_t end = std::min(entry.text.find('\n', start), entry.text.size());
        const std::string_view path(entry.text.data() + start, end - start);
        if (!path.empty()) {
            if (!ClipboardMediaFile::isMediaPath(path)) return false;
            any = true;
        }
        start = end + 1;
    }
    return any;
}

bool ClipboardModel::leavesOutImages() const {
    bool image = false, other = false;
    for (const auto& id : selection_)
        if (auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });
            found != entries_.end())
            (found->kind == ClipboardKind::image ? image : other) = true;
    return image && other;
}

} // namespace kivo
