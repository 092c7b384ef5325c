/*
 * Edits the excluded-apps map held by ClipboardPreferences and exposes it to QML. Every change to
 * that map re-emits changed, whether it comes from here or elsewhere. Lines come from
 * ExcludedPrograms::shown, so one password manager stored under several ids shows as one line, and
 * removing that line erases all of those ids. Adding goes through the injected picker, whose reply
 * may arrive after this editor is gone.
 */
#include "Kivo/Settings/ExcludedAppsEditor.h"

#include "Kivo/Settings/ExcludedApp.h"
#include "Kivo/Settings/ExcludedPrograms.h"

#include <QPointer>
#include <QVariantMap>

namespace kivo {

ExcludedAppsEditor::ExcludedAppsEditor(ClipboardPreferences& preferences, ChooseApps chooseApps, QObject* parent)
    : QObject(parent), preferences_(preferences), chooseApps_(std::move(chooseApps)) {
    connect(&preferences_, &ClipboardPreferences::excludedAppsChanged, this, &ExcludedAppsEditor::changed);
}

std::vector<std::pair<std::string, std::string>> ExcludedAppsEditor::apps() const {
    std::vector<std::pair<std::string, std::string>> apps;
    for (auto& program : ExcludedPrograms::shown(preferences_.excludedApps()))
        apps.emplace_back(std::move(program.id), std::move(program.name));
    return apps;
}

void ExcludedAppsEditor::remove(const QString& id) {
    ClipboardPreferences::AppMap apps = preferences_.excludedApps();
    // Every id of the program goes, else its other id would still ignore its copies.
    std::size_t removed = 0;
    for (const std::string& one : ExcludedPrograms::idsOf(id.toStdString())) removed += apps.erase(one);
    // When none of the ids was stored, nothing is written and no signal fires.
    if (removed == 0) return;
    preferences_.setExcludedApps(std::move(apps));
}

void ExcludedAppsEditor::add() {
    // Without a picker, "Add App…" does nothing.
    if (!chooseApps_) return;
    // The picker replies later, so the QPointer drops a reply that arrives after this editor is
    // destroyed.
    QPointer<ExcludedAppsEditor> self(this);
    chooseApps_([self](std::vector<std::filesystem::path> files) {
        if (self) self->addFiles(files);
    });
}

void ExcludedAppsEditor::addFiles(const std::vector<std::filesystem::path>& files) {
    std::string skipped;
    for (const auto& file : files) {
        const auto app = ExcludedApp::read(file);
        if (!app) {
            // For example, skipping "a.txt" and then "b.png" gives "a.txt, b.png".
            skipped += (skipped.empty() ? "" : ", ") + file.filename().string();
            continue;
        }
        // One write per app, as each is saved at once; a known id keeps its place and takes the new name.
        ClipboardPreferences::AppMap apps = preferences_.excludedApps();
        apps[app->id] = app->name;
        preferences_.setExcludedApps(std::move(apps));
    }
    // Each call replaces the error, so a choice in which every file is read clears it. changed is
    // emitted even when nothing was added, so the message shows.
    error_ = skipped.empty() ? std::nullopt : std::optional("Not added, as they are no application entries: " + skipped);
    emit changed();
}

QVariantList ExcludedAppsEditor::qmlApps() const {
    QVariantList list;
    for (const auto& [id, name] : apps())
        list.append(QVariantMap{{"id", QString::fromStdString(id)}, {"name", QString::fromStdString(name)}});
    return list;
}

} // namespace kivo
