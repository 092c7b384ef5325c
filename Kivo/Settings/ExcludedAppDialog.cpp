/*
 * Builds the ChooseApps function that the Clipboard page calls. Each call opens a Qt (non-native)
 * file dialog over *.desktop files that allows several existing files to be picked. The dialog is
 * parented to the active window and starts in the first folder that exists. It is shown with
 * open(), so the call returns at once and the chosen paths reach the reply later, through the
 * finished signal.
 */
#include "Kivo/Settings/ExcludedAppDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace kivo {

ClipboardSettingsPage::ChooseApps ExcludedAppDialog::picker(std::vector<std::filesystem::path> folders) {
    return [folders = std::move(folders)](std::function<void(std::vector<std::filesystem::path>)> reply) {
        QString start;
        for (const auto& folder : folders) {
            std::error_code error;
            // The error_code overload keeps an unreadable folder from throwing; if no folder
            // exists, start stays empty.
            if (std::filesystem::is_directory(folder, error)) {
                start = QString::fromStdString(folder.string());
                break;
            }
        }
        auto* dialog = new QFileDialog(QApplication::activeWindow(),
                                       QString::fromUtf8(ClipboardSettingsPage::panelTitle.data(),
                                                         static_cast<qsizetype>(ClipboardSettingsPage::panelTitle.size())),
                                       start, QStringLiteral("Applications (*.desktop)"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, reply = std::move(reply)](int result) {
            // A cancelled dialog never calls reply, so the caller gets no empty list.
            if (result != QDialog::Accepted) return;
            std::vector<std::filesystem::path> files;
            for (const QString& path : dialog->selectedFiles()) files.emplace_back(path.toStdString());
            reply(std::move(files));
        });
        dialog->open();
    };
}

} // namespace kivo
