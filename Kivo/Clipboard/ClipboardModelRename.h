#pragma once
// Renaming one entry of the history: the title being typed, the entry it belongs to, and the
// store edit that writes it.
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "Platform/Uuid.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace kivo {

class ClipboardModelRename final : public QObject {
    Q_OBJECT

public:
    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        // Moves the focus to the entry being renamed.
        std::function<void(const Uuid&)> focus;
    };

    explicit ClipboardModelRename(Services services) : services_(std::move(services)) {}

    bool isRenaming() const { return isRenaming_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    // Starts on the one chosen entry; nothing when several or none are chosen.
    void begin();
    void commit();
    // Ends renaming and keeps the old title.
    void cancel();
    // Renaming stops because the user went elsewhere; nothing is written.
    void end() { setRenaming(false); }

signals:
    void isRenamingChanged();
    void titleChanged();

private:
    void setRenaming(bool renaming);
    void write(const Uuid& id, std::string title);

    Services services_;
    bool isRenaming_ = false;
    std::string title_;
    std::optional<Uuid> id_;
};

} // namespace kivo
