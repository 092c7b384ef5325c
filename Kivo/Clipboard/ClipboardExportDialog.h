#pragma once
// Where exported history images go: a save dialog for one PNG, proposing "Clipboard image.png",
// or a folder chooser for several. Answers once, with none when the user cancelled.
#include "Kivo/Clipboard/ClipboardExport.h"

#include <QFileDialog>

#include <filesystem>
#include <functional>
#include <optional>

namespace kivo {

class ClipboardExportDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit ClipboardExportDialog(ClipboardExport::Target target, QWidget* parent = nullptr);
    static void choose(ClipboardExport::Target target, std::function<void(std::optional<std::filesystem::path>)> reply);
};

} // namespace kivo
