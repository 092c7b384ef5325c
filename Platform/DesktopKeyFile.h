#pragma once
// Reading freedesktop key files (desktop entries, association lists) as text: nothing in them is
// ever run here.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::DesktopKeyFile {

// The keys of one group, values unescaped; the translated ones ("Name[de]") only when asked for.
// None when the file cannot be read, is far larger than such files are, or lacks the group.
std::optional<std::map<std::string, std::string>> group(const std::filesystem::path& file, std::string_view name,
                                                        bool withTranslations = false);

// The same keys with their values as written, escapes and all, for a reader with rules of its own.
std::optional<std::map<std::string, std::string>> rawGroup(const std::filesystem::path& file, std::string_view name);

// The value of `key`, empty when it is missing.
std::string value(const std::map<std::string, std::string>& values, const std::string& key);

// The file name of the program an Exec line starts, past an "env" prefix with its settings and options.
std::string execProgram(std::string_view exec);

} // namespace kivo::DesktopKeyFile
