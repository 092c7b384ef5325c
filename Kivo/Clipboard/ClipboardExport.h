#pragma once
// Saving history images as PNG files: the names they get and the atomic writes. Writing blocks;
// it runs off the main thread.
#include "Platform/Bytes.h"
#include "Platform/Uuid.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::ClipboardExport {

// One image goes to a file the user names; several (or none) to a folder the user picks.
enum class Target { file, folder };

inline constexpr std::string_view defaultFileName = "Clipboard image.png";
inline constexpr std::string_view folderPrompt = "Save Images Here";
inline constexpr std::string_view savedStatus = "Images saved.";
inline constexpr std::string_view draggedImageName = "Clipboard image";

// "Clipboard-<n>-<first 8 characters of the UUID>.png".
std::string folderFileName(int number, const Uuid& uuid);

// A title made safe as one file name: no "/" or NUL, no leading ".", at most 255 bytes (cut between
// characters). `fallback` when nothing is left.
std::string safeFileName(std::string_view title, std::string_view fallback);

// Replaces the file in one step: a failure leaves what was there. Throws Error with the reason.
void write(const std::filesystem::path& file, const Bytes& data);
// Writes each PNG in order under folderFileName(n, makeID()), n from 1; the first failure throws,
// and the files written before it stay.
void writeAll(const std::filesystem::path& folder, const std::vector<Bytes>& pngs,
              const std::function<Uuid()>& makeID = Uuid::random);

} // namespace kivo::ClipboardExport
