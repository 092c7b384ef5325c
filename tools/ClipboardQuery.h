#pragma once
// kivo-query --clipboard: searches a clipboard history file headless through the real controller,
// prints the matches and the launcher's row, and pastes one into a recording stand-in.
#include "Platform/UserDefaults.h"

#include <QCoreApplication>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

// Exit status: 0, or 1 when the history cannot be opened or the row does not exist.
// Opening prunes the history as the app does, by the clipboard settings in `defaults`.
int runClipboardQuery(QCoreApplication& application, UserDefaults& defaults, const std::filesystem::path& file, const std::string& text,
                      std::optional<std::size_t> run);

} // namespace kivo
