#pragma once
// Tells whether anything changed in a few folders since the last look, so that a list read from
// them is read again only when it may differ. Cheap enough to ask at every opening of the panel.
namespace kivo {

class FolderWatcher {
public:
    virtual ~FolderWatcher() = default;
    // True when an entry was added, removed, renamed or rewritten in a watched folder or in a
    // folder directly below one, or a missing watched folder appeared, since the last call (for
    // the first call, since the watcher was made). True as well whenever the watcher cannot tell.
    // Safe to call from any thread.
    virtual bool takeChanges() = 0;
};

} // namespace kivo
