#pragma once
// The keys the clipboard history's search field handles itself, once the controller's own key
// handling has passed them on: Return, the arrows, the page keys, Space and the Escape ladder,
// and their renaming forms.
#include "Kivo/Keys/KeyEvent.h"
#include "Platform/Uuid.h"

#include <optional>

namespace kivo {

class ClipboardFieldKeys {
public:
    // What the keys act on: the history controller, or a script in tests.
    class Target {
    public:
        virtual ~Target() = default;
        virtual bool isRenaming() const = 0;
        virtual void commitRename() = 0;
        // Ends renaming without storing the new title.
        virtual void cancelRename() = 0;
        virtual void primary() = 0;
        virtual void move(int step, bool extending) = 0;
        virtual std::optional<Uuid> focusedID() const = 0;
        virtual void select(const Uuid& id, bool extending, bool range) = 0;
        virtual bool canPreviewWithSpace() const = 0;
        virtual void toggleQuickLook() = 0;
        virtual bool hasCleanPreview() const = 0;
        virtual void dismissCleanPreview() = 0;
        virtual bool hasSelection() const = 0;
        virtual void clearSelection() = 0;
        virtual bool hasQuery() const = 0;
        virtual void clearQuery() = 0;
        // Closes the panel.
        virtual void close() = 0;
    };

    // True when the press was handled; otherwise it goes on to the field's text editing.
    static bool handle(const KeyEvent& event, Target& target);

private:
    static void escape(Target& target);
};

} // namespace kivo
