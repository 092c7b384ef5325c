#pragma once
// The folder picker of the Files scope: a Qt file dialog in folder mode that refuses, with the
// reason, what may not be searched (the disk, the home folder, anything that is not a folder).
#include "Kivo/Search/FilesScope.h"

#include <QFileDialog>

namespace kivo {

class FolderDialog : public QFileDialog {
    Q_OBJECT
public:
    FolderDialog(const FilesScope::FolderRequest& request, FileFolderAccess::Environment environment,
                 QWidget* parent = nullptr);
    // The reason the folder may not be chosen, or empty when it may.
    static QString refusal(const QString& path, const FileFolderAccess::Environment& environment);
    // Shows a dialog per request over the window that has the keyboard focus, when one has.
    static FilesScope::FolderPicker picker(FileFolderAccess::Environment environment);

public slots:
    void accept() override;

private:
    FileFolderAccess::Environment environment_;
};

// Writes a file (as its URL, for pasting into a file manager) or its path as text to the clipboard.
bool copyFileToClipboard(const Url& file, bool pathOnly);

} // namespace kivo
