#pragma once
// Files that the preview window can open for a history entry. Copied images and texts are written
// into owner-only folders of our own, under $XDG_RUNTIME_DIR when there is one, else the temp
// folder; a file entry is shown from its own files. Blocking; runs off the main thread.
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Platform/Url.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::ClipboardQuickLook {

inline constexpr std::string_view folderPrefix = "Kivo-QuickLook-";
inline constexpr std::string_view imageName = "Clipboard image";
inline constexpr std::string_view textName = "Clipboard text.txt";

// $XDG_RUNTIME_DIR when it names an absolute folder, else the system's temp folder.
std::filesystem::path temporaryRoot();
// A new folder name under `root` for one opening of the history; nothing is created yet.
std::filesystem::path newDirectory(const std::filesystem::path& root);

// The file name extension for an image's type identifier, from our own table; "png" for a type we
// do not know. Never anything taken from the data.
std::string imageExtension(std::string_view typeIdentifier);

// The files to show: one written file for an image or a text, the entry's own files for a file
// entry. Creates `directory` (0700, refusing anything already there that is not our own folder)
// and a fresh 0700 subfolder per call. Throws CancellationError, ClipboardError (invalid content,
// unavailable file) or Error with the file system's reason.
std::vector<Url> urls(const ClipboardEntry& entry, const ClipboardPayload& payload,
                      const std::filesystem::path& directory, std::stop_token stop,
                      const std::function<bool(const std::string&)>& fileExists);

// Writes `data` as `name` into a fresh 0700 subfolder of `directory` (created as for urls()) and
// returns the file. Throws Error with the file system's reason.
std::filesystem::path writeFile(const std::filesystem::path& directory, std::string_view name, std::string_view data);

// Removes the folder and everything in it without following links; failures are ignored.
void removeDirectory(const std::filesystem::path& directory);

} // namespace kivo::ClipboardQuickLook
