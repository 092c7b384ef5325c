/*
 * Holds the rename state of one history entry. begin takes the single selected entry, moves the
 * focus to it and copies its title in, and setTitle follows the typing. commit writes the title
 * through the host's perform and the store thread, while cancel and end drop it. Both setters emit
 * a signal only on a real change.
 */
#include "Kivo/Clipboard/ClipboardModelRename.h"

#include <algorithm>

namespace kivo {

void ClipboardModelRename::setTitle(std::string title) {
    if (title_ == title) return;
    title_ = std::move(title);
    emit titleChanged();
}

void ClipboardModelRename::setRenaming(bool renaming) {
    if (isRenaming_ == renaming) return;
    isRenaming_ = renaming;
    emit isRenamingChanged();
}

void ClipboardModelRename::begin() {
    const std::vector<Uuid> ids = services_.host.selecting().selectedIDs();
    // selectedIDs has size one either for one chosen ID or for the focus alone when nothing is
    // chosen.
    if (ids.size() != 1) return;
    const auto& entries = services_.host.entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.id == ids[0]; });
    if (found == entries.end()) return;
    id_ = ids[0];
    services_.focus(ids[0]);
    setTitle(found->title);
    setRenaming(true);
}

void ClipboardModelRename::commit() {
    if (!isRenaming_) return;
    // Renaming is turned off before the write is queued and id_ is cleared after it, so a second
    // commit finds isRenaming_ false and writes nothing.
    setRenaming(false);
    if (id_) write(*id_, title_);
    id_.reset();
}

void ClipboardModelRename::cancel() {
    id_.reset();
    setRenaming(false);
}

void ClipboardModelRename::write(const Uuid& id, std::string title) {
    ClipboardModelStore& store = services_.store;
    // The title is moved into the perform closure and copied into the store call; only the
    // outcome's error reaches done.
    services_.host.perform([&store, id, title = std::move(title)](ClipboardModelHost::Done done) {
        store.run<bool>(
            [id, title](ClipboardHistoryStore& history, std::stop_token) {
                history.rename(id, title);
                return true;
            },
            [done](ClipboardModelStore::Outcome<bool> outcome) { done(outcome.error); });
    });
}

} // namespace kivo
