// The Files scope's operations on the model: folder setup through FilesScope, and copying the
// selected file row with its marker.
#include "Kivo/Search/SearchModel.h"

#include <QPointer>

namespace kivo {

void SearchModel::chooseFileFolders(std::optional<std::string> replacing) { files_->chooseFolders(std::move(replacing)); }

void SearchModel::acceptFileFolders(const std::vector<Url>& urls, const std::optional<std::string>& replacing) {
    files_->acceptFolders(urls, replacing);
}

void SearchModel::removeFileFolder(const std::string& path) { files_->removeFolder(path); }

void SearchModel::fileFoldersChanged() { files_->foldersChanged(); }

std::optional<Url> SearchModel::previewFileURL() const {
    const auto all = rows();
    if (selection_ < 0 || selection_ >= static_cast<qint64>(all.size())) return std::nullopt;
    const auto* file = all[static_cast<std::size_t>(selection_)].command.target().getIf<Command::Target::File>();
    return file ? std::optional<Url>(file->url) : std::nullopt;
}

bool SearchModel::copySelectedFile(bool pathOnly) {
    if (scope_ != Scope::files || query_.empty()) return false;
    const auto all = rows();
    if (selection_ < 0 || selection_ >= static_cast<qint64>(all.size())) return false;
    const ResultRow& row = all[static_cast<std::size_t>(selection_)];
    const auto* file = row.command.target().getIf<Command::Target::File>();
    if (!file || !services_.copyFile(file->url, pathOnly)) return false;
    if (services_.telemetry)
        services_.telemetry->actionInvoked(UsageSignals::Feature::fileSearch,
                                           pathOnly ? UsageSignals::Interaction::copyPath : UsageSignals::Interaction::copy);
    cancelCopyFeedback();
    assign(copiedFilePath_, pathOnly, &SearchModel::copiedFilePathChanged);
    assign(copiedFileID_, std::optional<std::string>(row.id()), &SearchModel::copiedFileIDChanged);
    std::stop_source stop;
    copyFeedbackTask_.stop = stop;
    QPointer<SearchModel> self(this);
    copyFeedbackTask_.timer = services_.scheduler.schedule(copiedMarkerDuration, [self, token = stop.get_token()] {
        if (!self || token.stop_requested()) return;
        self->assign(self->copiedFileID_, std::optional<std::string>(), &SearchModel::copiedFileIDChanged);
    });
    return true;
}

} // namespace kivo
