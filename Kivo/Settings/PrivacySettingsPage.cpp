#include "Kivo/Settings/PrivacySettingsPage.h"

#include "Kivo/Settings/FolderChipLayout.h"
#include "KivoCore/Files/FileFormat.h"

#include <QVariantMap>

namespace kivo {

using Key = KivoPreferences::Key;

PrivacySettingsPage::PrivacySettingsPage(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), fileSearch_(services_.fileSearch) {
    observer_ = services_.preferences.addObserver([this](Key key) {
        if (key == Key::hideMenuData || key == Key::searchFilesWithOvix || key == Key::learnFromUsage)
            emit preferencesChanged();
        if (key == Key::fileSearchPaths || key == Key::fileSearchSetupCompleted) emit foldersChanged();
    });
    if (fileSearch_) {
        for (auto changed : {&FilesScope::isChoosingFileFoldersChanged, &FilesScope::fileSelectionErrorChanged,
                             &FilesScope::fileFolderFailuresChanged})
            connect(&fileSearch_->files(), changed, this, &PrivacySettingsPage::foldersChanged);
    }
}

PrivacySettingsPage::~PrivacySettingsPage() { services_.preferences.removeObserver(observer_); }

std::vector<SettingsRow> PrivacySettingsPage::rows(bool hasAssistant, const std::string& assistantFolder) {
    SettingsRow menuData{"Hide what your menus list",
                         "Files, pages, tabs, and windows stay on this computer. Ovix sees only commands.", false,
                         std::nullopt};
    SettingsRow learning{"Remember what I run", "Put the commands you run often at the top", false, std::nullopt};
    if (!hasAssistant) {
        const std::string folder = assistantFolder.empty() ? "$XDG_CONFIG_HOME/Kivo" : assistantFolder;
        return {
            std::move(menuData),
            {"Ovix is not set up",
             "Kivo finds apps, commands, and files by name on this computer. To connect Ovix, put its address under "
             "KivoBackendURL in " + folder + "/Info.plist, and its key and token in the files assistant-key and "
             "assistant-token beside it.",
             false, std::nullopt},
            {"Search folders", "Includes subfolders. Used for name search.", false, std::nullopt},
            std::move(learning),
        };
    }
    return {
        std::move(menuData),
        {"Find files with Ovix",
         "Kivo’s server sends filenames and folders to Ovix. File contents stay on this computer. Off, files are found "
         "by name only.",
         false, std::nullopt},
        {"Search folders", "Includes subfolders. Used for name search and Ovix.", false, std::nullopt},
        std::move(learning),
    };
}

std::vector<SettingsRow> PrivacySettingsPage::rows() const {
    return rows(services_.hasAssistant, FileFormat::homeAbbreviated(services_.assistantFolder, services_.home));
}

SettingsRow PrivacySettingsPage::historyRow() const {
    return {"Command history", didClear_ ? "History cleared." : "How often you ran each command.", false, std::nullopt};
}

std::string PrivacySettingsPage::folderName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed == "/") return trimmed;
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::vector<PrivacySettingsPage::Chip> PrivacySettingsPage::chips() const {
    std::vector<Chip> made;
    for (const std::string& path : services_.preferences.fileSearchPaths())
        made.push_back({path, folderName(path), FileFormat::homeAbbreviated(path, services_.home),
                        "Remove " + path + " from search folders"});
    return made;
}

std::vector<PrivacySettingsPage::Failure> PrivacySettingsPage::failures() const {
    std::vector<Failure> made;
    if (!fileSearch_) return made;
    const auto& texts = fileSearch_->files().fileFolderFailures();
    for (const std::string& path : services_.preferences.fileSearchPaths())
        if (auto found = texts.find(path); found != texts.end()) made.push_back({path, folderName(path), found->second});
    return made;
}

bool PrivacySettingsPage::showsSavedNote() const {
    return !services_.preferences.fileSearchSetupCompleted() && !services_.preferences.fileSearchPaths().empty();
}

std::optional<std::string> PrivacySettingsPage::selectionError() const {
    return fileSearch_ ? fileSearch_->files().fileSelectionError() : std::nullopt;
}

bool PrivacySettingsPage::canAddFolder() const { return !(fileSearch_ && fileSearch_->files().isChoosingFileFolders()); }

void PrivacySettingsPage::addFolder() {
    if (fileSearch_) fileSearch_->files().chooseFolders(std::nullopt);
}

void PrivacySettingsPage::chooseAgain(const QString& path) {
    if (fileSearch_) fileSearch_->files().chooseFolders(path.toStdString());
}

void PrivacySettingsPage::removeFolder(const QString& path) {
    if (fileSearch_) fileSearch_->files().removeFolder(path.toStdString());
}

void PrivacySettingsPage::pressClear() {
    if (!confirmingClear_) return setClearState(true, didClear_);
    services_.clearHistory();
    setClearState(false, true);
}

void PrivacySettingsPage::handle(CompanionWindowEvent event) {
    if (event == CompanionWindowEvent::pageDisappeared) setClearState(false, false);
    if (event == CompanionWindowEvent::windowWillClose) setClearState(false, didClear_);
}

void PrivacySettingsPage::setClearState(bool confirming, bool cleared) {
    if (confirming == confirmingClear_ && cleared == didClear_) return;
    confirmingClear_ = confirming;
    didClear_ = cleared;
    emit clearChanged();
}

std::string PrivacySettingsPage::clearHelp() const {
    return confirmingClear_ ? "Forget how often you ran each command. Leaving Privacy cancels."
                            : "Forget how often you ran each command";
}

namespace {

std::vector<FolderChipLayout::Size> sizes(const QVariantList& idealWidths, double height) {
    std::vector<FolderChipLayout::Size> made;
    for (const QVariant& width : idealWidths) made.push_back({width.toDouble(), height});
    return made;
}

} // namespace

QVariantList PrivacySettingsPage::chipFrames(const QVariantList& idealWidths, double height, double width) const {
    const auto arrangement = FolderChipLayout::arrangeChips(sizes(idealWidths, height),
                                                            width > 0 ? std::optional(width) : std::nullopt);
    QVariantList frames;
    for (const auto& frame : arrangement.frames)
        frames.append(QVariantMap{{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}});
    return frames;
}

double PrivacySettingsPage::chipsHeight(const QVariantList& idealWidths, double height, double width) const {
    return FolderChipLayout::arrangeChips(sizes(idealWidths, height), width > 0 ? std::optional(width) : std::nullopt)
        .size.height;
}

QVariantList PrivacySettingsPage::qmlChips() const {
    QVariantList list;
    for (const Chip& chip : chips())
        list.append(QVariantMap{{"path", QString::fromStdString(chip.path)},
                                {"name", QString::fromStdString(chip.name)},
                                {"help", QString::fromStdString(chip.help)},
                                {"removeLabel", QString::fromStdString(chip.removeLabel)}});
    return list;
}

QVariantList PrivacySettingsPage::qmlFailures() const {
    QVariantList list;
    for (const Failure& failure : failures())
        list.append(QVariantMap{{"path", QString::fromStdString(failure.path)},
                                {"name", QString::fromStdString(failure.name)},
                                {"text", QString::fromStdString(failure.text)}});
    return list;
}

QVariantList PrivacySettingsPage::qmlRows() const {
    QVariantList list;
    for (const SettingsRow& row : rows()) list.append(QVariant::fromValue(row));
    return list;
}

} // namespace kivo
