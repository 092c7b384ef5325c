#pragma once
// kivo-query --clipboard: searches a clipboard history file headless through the real controller,
// prints the matches and the launcher's row, and pastes one into a recording stand-in.
#include <QCoreApplication>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

class LinuxBackends;

// Exit status: 0, or 1 when the history cannot be opened or the row does not exist.
// Opening prunes the history as the app does, by the clipboard settings in the backends' defaults;
// the clock, the queues and the thread pool are the app's too.
int runClipboardQuery(QCoreApplication& application, LinuxBackends& backends, const std::filesystem::path& file,
                      const std::string& text, std::optional<std::size_t> run);

} // namespace kivo
