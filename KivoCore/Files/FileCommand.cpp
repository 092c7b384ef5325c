// The launcher row of a file entry; lives with the file search, which is its only maker.
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Files/FileEntry.h"
#include "KivoCore/Files/FileFormat.h"

namespace kivo {

namespace {

constexpr std::string_view separator = " \u00b7 ";

Command::FileDetail detailOf(const FileEntry& file, const std::optional<std::string>& homeFolder) {
    const std::string folder = FileFormat::folder(file.url, homeFolder);
    if (file.kind == FileEntry::Kind::folder) return {folder, {}, {}};
    return {folder, FileFormat::size(file.size, Locale::current()), FileFormat::day(file.modified)};
}

std::string detailText(const FileEntry& file, const Command::FileDetail& detail) {
    if (file.kind == FileEntry::Kind::folder) return detail.folder + std::string(separator) + "Folder";
    return detail.folder + std::string(separator) + detail.size + std::string(separator) + detail.day;
}

} // namespace

Command::Command(const FileEntry& file, const std::optional<std::string>& homeFolder)
    : Command((file.kind == FileEntry::Kind::file ? "file." : "folder.") + file.url.path(), file.url.lastPathComponent(),
              file.kind == FileEntry::Kind::file ? Kind::file : Kind::folder, {}, {}, {}, Target::file(file.url),
              std::nullopt) {
    fileDetail_ = detailOf(file, homeFolder);
    detail_ = detailText(file, *fileDetail_);
}

} // namespace kivo
