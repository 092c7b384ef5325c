/*
 * Builds the Files scope's folder picker on Qt's own widget file dialog. The constructor sets it
 * to list and return folders only, widens its views to several selections when the request asks,
 * and adds the request's message as a bottom row. accept() checks every selected path with
 * FileFolderAccess::validateSelection and keeps the dialog open on the first refusal. picker()
 * wraps all this in a FilesScope::FolderPicker that builds a fresh dialog per request and replies
 * from its finished signal. A separate helper writes a file or its path to the clipboard.
 */
#include "Kivo/Search/FolderDialog.h"

#include "KivoCore/Files/FileFolderAccess.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

namespace kivo {

FolderDialog::FolderDialog(const FilesScope::FolderRequest& request, FileFolderAccess::Environment environment,
                           QWidget* parent)
    : QFileDialog(parent, QString::fromStdString(request.title), QString::fromStdString(request.startFolder)),
      environment_(std::move(environment)) {
    // The built-in dialog, so that the check below and the message are ours on every desktop.
    setOption(QFileDialog::DontUseNativeDialog);
    // ShowDirsOnly together with Directory mode hides plain files from the lists, so every
    // selected path is a folder the user saw.
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    // Folder mode picks one folder; the dialog's own views take several when asked.
    if (request.multipleSelection)
        for (auto* view : findChildren<QAbstractItemView*>())
            if (view->objectName() == "listView" || view->objectName() == "treeView")
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // When the dialog's layout is not a grid, the cast gives null and no message row is added;
    // otherwise the label takes a new last row spanning every column.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        auto* message = new QLabel(QString::fromStdString(request.message), this);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// validateSelection reports a refusal by throwing, so the exception's text becomes the reason;
// returning normally yields an empty QString, which means the folder is allowed.
QString FolderDialog::refusal(const QString& path, const FileFolderAccess::Environment& environment) {
    try {
        FileFolderAccess::validateSelection(Url::fileURL(path.toStdString(), true), environment);
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

// The first refused path shows its reason under the dialog's title and returns before the base
// accept(), so the dialog stays open with the selection intact; it closes as Accepted only when
// every path passes.
void FolderDialog::accept() {
    for (const QString& path : selectedFiles()) {
        const QString reason = refusal(path, environment_);
        if (reason.isEmpty()) continue;
        QMessageBox::warning(this, windowTitle(), reason);
        return;
    }
    QFileDialog::accept();
}

FilesScope::FolderPicker FolderDialog::picker(FileFolderAccess::Environment environment) {
    return [environment = std::move(environment)](const FilesScope::FolderRequest& request,
                                                  std::function<void(std::optional<std::vector<Url>>)> reply) {
        // activeWindow() is null when the focus is in a window that is not a widget, which is the
        // case handled below.
        QWidget* parent = QApplication::activeWindow();
        auto* dialog = new FolderDialog(request, environment, parent);
        // The dialog deletes itself once closed; finished is emitted before that, so the handler
        // below can still read selectedFiles().
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The launcher is a Qt Quick window, which cannot parent a widget: the dialog is its
        // transient instead, so the window manager keeps it above the launcher and with it.
        if (QWindow* key = parent ? nullptr : QGuiApplication::focusWindow()) {
            // winId() forces the native window to exist, which windowHandle() needs in order to
            // return something to set the transient parent on.
            dialog->winId();
            if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(key);
        }
        // With the dialog as context, the connection ends with it. Any result other than Accepted,
        // such as Cancel or Escape, replies none, so each dialog replies once.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, reply = std::move(reply)](int result) {
            if (result != QDialog::Accepted) {
                reply(std::nullopt);
                return;
            }
            std::vector<Url> folders;
            for (const QString& path : dialog->selectedFiles()) folders.push_back(Url::fileURL(path.toStdString(), true));
            reply(std::move(folders));
        });
        // open() shows the dialog and returns at once; the reply arrives later from the finished
        // handler.
        dialog->open();
    };
}

// Returns false only when there is no clipboard. Without pathOnly the data carries both the file
// URL and the path as text, so a file manager pastes the file while a text field pastes the path;
// setMimeData hands the QMimeData to the clipboard.
bool copyFileToClipboard(const Url& file, bool pathOnly) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    const QString path = QString::fromStdString(file.path());
    if (pathOnly) {
        data->setText(path);
    } else {
        data->setUrls({QUrl::fromLocalFile(path)});
        data->setText(path);
    }
    clipboard->setMimeData(data);
    return true;
}

} // namespace kivo
