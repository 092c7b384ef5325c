#include "Platform/DesktopKeyFile.h"

#include <fstream>
#include <utility>
#include <vector>

namespace kivo::DesktopKeyFile {
namespace {

// Entries and association lists are a few kilobytes; anything far larger is no such file.
constexpr std::uintmax_t maximumFileSize = 1 << 20;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string unescaped(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': result += ' '; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'r': result += '\r'; break;
        default: result += value[i]; break;
        }
    }
    return result;
}

std::optional<std::map<std::string, std::string>> read(const std::filesystem::path& file, std::string_view name,
                                                       bool withTranslations, bool unescape) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > maximumFileSize || error)
        return std::nullopt;
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::optional<std::map<std::string, std::string>> values;
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            inGroup = text == "[" + std::string(name) + "]";
            if (inGroup && !values) values.emplace();
            continue;
        }
        if (!inGroup) continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        std::string key = trimmed(std::string_view(text).substr(0, equals));
        // Translated values are not what the look-ups compare against.
        if (!withTranslations && key.find('[') != std::string::npos) continue;
        std::string value = trimmed(std::string_view(text).substr(equals + 1));
        values->emplace(std::move(key), unescape ? unescaped(value) : std::move(value));
    }
    return values;
}

} // namespace

std::optional<std::map<std::string, std::string>> group(const std::filesystem::path& file, std::string_view name,
                                                        bool withTranslations) {
    return read(file, name, withTranslations, true);
}

std::optional<std::map<std::string, std::string>> rawGroup(const std::filesystem::path& file, std::string_view name) {
    return read(file, name, false, false);
}

std::string value(const std::map<std::string, std::string>& values, const std::string& key) {
    auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

// The program an Exec line starts, skipping an "env" prefix with its settings and options.
std::string execProgram(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) word += exec[++i];
            else if (c == '"') quoted = false;
            else word += c;
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    std::size_t index = 0;
    if (index < words.size() && std::filesystem::path(words[index]).filename() == "env") {
        ++index;
        while (index < words.size() && (words[index].find('=') != std::string::npos || words[index].starts_with('-')))
            ++index;
    }
    if (index >= words.size()) return {};
    return std::filesystem::path(words[index]).filename().string();
}

} // namespace kivo::DesktopKeyFile
