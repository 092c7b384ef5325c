/*
 * Finds the folder that holds the compiled shaders and turns a shader name into its URL.
 * defaultCandidates lists folders taken from the executable's location and this module's location.
 * resolve tries each of them, then the compiled-in resource folder, keeps the first that exists,
 * and otherwise calls the report. main builds and resolves the shared instance once; folder and
 * shaderUrl resolve first if needed, then read the kept result.
 */
#include "Aurora/AuroraBundle.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace kivo {

namespace {

// Any error while reading the link yields nothing instead of an exception, so the other folders
// are still tried.
std::optional<std::filesystem::path> executableFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return self.parent_path();
}

// The folder of the binary or shared object that holds this code.
std::optional<std::filesystem::path> moduleFolder() {
    Dl_info info{};
    // dladdr on a function defined in this file names the binary or library that it was loaded
    // from.
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
    if (error) return std::nullopt;
    return path.parent_path();
}

} // namespace

AuroraBundle::AuroraBundle(std::vector<std::filesystem::path> candidates, QString compiledInFolder, Report report)
    : candidates_(std::move(candidates)), compiledInFolder_(std::move(compiledInFolder)), report_(std::move(report)) {}

std::vector<std::filesystem::path> AuroraBundle::defaultCandidates() {
    std::vector<std::filesystem::path> folders;
    const std::optional<std::filesystem::path> binary = executableFolder();
    // Installed as bin/kivo with its resources in share/kivo.
    if (binary) folders.push_back(binary->parent_path() / "share" / "kivo");
    // For example, /opt/k/bin/kivo gives /opt/k/share/kivo first, then this module's folder, then
    // /opt/k/bin.
    if (const auto module = moduleFolder()) folders.push_back(*module);
    if (binary) folders.push_back(*binary);
    return folders;
}

const AuroraBundle& AuroraBundle::main() {
    static const AuroraBundle bundle(defaultCandidates(), QString::fromUtf8(compiledIn.data(), compiledIn.size()),
                                     [](std::string_view message) {
                                         qWarning().noquote() << QString::fromUtf8(message.data(), message.size());
                                     });
    static std::once_flag once;
    // call_once makes the lookup, and any report, happen once even when several first calls arrive
    // together.
    std::call_once(once, [] { bundle.resolve(); });
    return bundle;
}

void AuroraBundle::resolve() const {
    // resolved_ is set before the search, so a missing bundle is reported once rather than on
    // every call.
    if (resolved_) return;
    resolved_ = true;
    for (const std::filesystem::path& candidate : candidates_) {
        std::error_code error;
        const std::filesystem::path bundle = candidate / bundleName;
        if (std::filesystem::is_directory(bundle, error)) {
            folder_ = QString::fromStdString(bundle.string());
            return;
        }
    }
    if (!compiledInFolder_.isEmpty() && QFileInfo(compiledInFolder_).isDir()) {
        folder_ = compiledInFolder_;
        return;
    }
    if (report_) report_(missingMessage);
}

std::optional<QString> AuroraBundle::folder() const {
    resolve();
    return folder_;
}

QUrl AuroraBundle::shaderUrl(std::string_view function) const {
    const std::optional<QString> bundle = folder();
    if (!bundle) return {};
    const QString file = QDir(*bundle).filePath(QString::fromUtf8(function.data(), function.size()) +
                                                QStringLiteral(".frag.qsb"));
    if (!QFileInfo::exists(file)) return {};
    // A resource path such as :/x.frag.qsb becomes qrc:/x.frag.qsb, a URL that fromLocalFile would
    // not produce.
    if (file.startsWith(QLatin1Char(':'))) return QUrl(QStringLiteral("qrc") + file);
    return QUrl::fromLocalFile(file);
}

} // namespace kivo
