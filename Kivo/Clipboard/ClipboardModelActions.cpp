// Which actions an entry offers, and carrying one out on the selected entries.
#include "Kivo/Clipboard/ClipboardModelActions.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include <algorithm>
#include <set>

namespace kivo {

std::vector<ClipboardAction> ClipboardModelActions::offered(const Uuid& id) const {
    // A row inside the multi-selection speaks for all of it; any other row for itself alone.
    const auto& chosen = services_.host.selecting().ids();
    const auto& entries = services_.host.entries();
    const bool inSelection = std::find(chosen.begin(), chosen.end(), id) != chosen.end();
    const std::vector<Uuid> targets = inSelection ? chosen : std::vector<Uuid>{id};
    std::set<ClipboardKind> kinds;
    bool images = true;
    for (const auto& target : targets)
        if (auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == target; });
            found != entries.end()) {
            kinds.insert(found->kind);
            images = images && clipboardKindRow(found->kind).content == ClipboardKindRow::Content::image;
        }
    const bool textual = std::all_of(kinds.begin(), kinds.end(), [](ClipboardKind kind) {
        return clipboardKindRow(kind).isText();
    });
    const auto self = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });

    std::vector<ClipboardAction> offered;
    for (ClipboardAction action : allClipboardActions) {
        bool keep = true;
        switch (action) {
        case ClipboardAction::pastePlain:
        case ClipboardAction::cleanText: keep = textual; break;
        case ClipboardAction::preview: keep = self != entries.end() && ClipboardModelQuickLook::isMedia(*self); break;
        case ClipboardAction::rename: keep = targets.size() == 1; break;
        case ClipboardAction::saveImage: keep = !kinds.empty() && images; break;
        default: break;
        }
        if (keep) offered.push_back(action);
    }
    return offered;
}

void ClipboardModelActions::run(ClipboardAction action) {
    const ClipboardModelSelection& selection = services_.host.selecting();
    if (services_.isBusy() || services_.renaming.isRenaming() || selection.selectedIDs().empty()) return;
    using TextStyle = ClipboardModelUse::TextStyle;
    ClipboardModelUse& uses = services_.uses;
    const TextStyle style = uses.cleanPreview() ? TextStyle::clean : TextStyle::original;
    switch (action) {
    case ClipboardAction::paste: return uses.use(true, style);
    case ClipboardAction::pastePlain: return uses.use(true, TextStyle::plain);
    case ClipboardAction::copy: return uses.use(false, style);
    case ClipboardAction::pin: return services_.editing.pinSelection();
    case ClipboardAction::rename:
        if (selection.ids().size() <= 1) services_.renaming.begin();
        return;
    case ClipboardAction::selectAll: return services_.moves.selectAll();
    case ClipboardAction::remove: return services_.editing.deleteSelection();
    case ClipboardAction::preview: return services_.quickLook.toggle();
    case ClipboardAction::cleanText: return uses.showCleanPreview();
    case ClipboardAction::saveImage: return services_.transfer.exportSelection();
    }
}

bool ClipboardModelActions::leavesOutImages() const {
    const auto& entries = services_.host.entries();
    bool image = false, other = false;
    for (const auto& id : services_.host.selecting().ids())
        if (auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
            found != entries.end())
            (clipboardKindRow(found->kind).content == ClipboardKindRow::Content::image ? image : other) = true;
    return image && other;
}

} // namespace kivo
