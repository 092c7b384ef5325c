#pragma once
// The Clipboard page's list of apps whose copies are ignored: shown by program, a program removed
// with all its ids, and apps added from a picker of application entries, saying which chosen files were
// none. Writes the clipboard preferences at once. Main thread only.
#include "Kivo/Clipboard/ClipboardPreferences.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

class ExcludedAppsEditor final : public QObject {
    Q_OBJECT
    // Each {id, name}.
    Q_PROPERTY(QVariantList apps READ qmlApps NOTIFY changed)
    Q_PROPERTY(QString error READ qmlError NOTIFY changed)

public:
    // Shows a picker of application entries; replies with the chosen files, or nothing when cancelled.
    using ChooseApps = std::function<void(std::function<void(std::vector<std::filesystem::path>)>)>;

    ExcludedAppsEditor(ClipboardPreferences& preferences, ChooseApps chooseApps, QObject* parent = nullptr);

    // (id, name) in the order shown: one line per program of this desktop, by id, byte for byte.
    std::vector<std::pair<std::string, std::string>> apps() const;
    // The files of the last choice that were no application entry and so were not added.
    std::optional<std::string> error() const { return error_; }

    Q_INVOKABLE void remove(const QString& id);
    // "Add App…": opens the picker and adds every chosen application entry.
    Q_INVOKABLE void add();
    // Adds the application entries among `files`, in order; other files are skipped.
    void addFiles(const std::vector<std::filesystem::path>& files);

signals:
    void changed();

private:
    QVariantList qmlApps() const;
    QString qmlError() const { return QString::fromStdString(error_.value_or(std::string())); }

    ClipboardPreferences& preferences_;
    ChooseApps chooseApps_;
    std::optional<std::string> error_;
};

} // namespace kivo
