#include "Kivo/Clipboard/ClipboardExportDialog.h"

#include <QApplication>

namespace kivo {

ClipboardExportDialog::ClipboardExportDialog(ClipboardExport::Target target, QWidget* parent) : QFileDialog(parent) {
    // The same dialog on every desktop, as the launcher's folder picker.
    setOption(QFileDialog::DontUseNativeDialog);
    if (target == ClipboardExport::Target::file) {
        setWindowTitle(QStringLiteral("Save Image"));
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setNameFilter(QStringLiteral("PNG image (*.png)"));
        setDefaultSuffix(QStringLiteral("png"));
        selectFile(QString::fromUtf8(ClipboardExport::defaultFileName.data(),
                                     static_cast<qsizetype>(ClipboardExport::defaultFileName.size())));
    } else {
        setWindowTitle(QStringLiteral("Save Images"));
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        setLabelText(QFileDialog::Accept, QString::fromUtf8(ClipboardExport::folderPrompt.data(),
                                                            static_cast<qsizetype>(ClipboardExport::folderPrompt.size())));
    }
}

void ClipboardExportDialog::choose(ClipboardExport::Target target,
                                   std::function<void(std::optional<std::filesystem::path>)> reply) {
    auto* dialog = new ClipboardExportDialog(target, QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, reply = std::move(reply)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) return reply(std::nullopt);
        reply(std::filesystem::path(chosen.front().toStdString()));
    });
    dialog->open();
}

} // namespace kivo
