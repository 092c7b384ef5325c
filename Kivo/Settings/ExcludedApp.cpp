#include "Kivo/Settings/ExcludedApp.h"

#include <fstream>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {
namespace {

constexpr std::size_t largestEntry = 256 * 1024;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Only the untranslated keys of the "Desktop Entry" group; none without that group.
std::optional<std::map<std::string, std::string>> entryGroup(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > largestEntry)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> values;
    bool found = false, inGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            inGroup = text == "[Desktop Entry]";
            found = found || inGroup;
            continue;
        }
        const auto equals = text.find('=');
        if (!inGroup || equals == std::string::npos) continue;
        values.try_emplace(trimmed(std::string_view(text).substr(0, equals)),
                           trimmed(std::string_view(text).substr(equals + 1)));
    }
    if (!found) return std::nullopt;
    return values;
}

// The file name of the program the command line starts, past an "env" prefix; read as text only.
std::string programName(std::string_view exec) {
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

} // namespace

std::optional<ExcludedApp> ExcludedApp::read(const std::filesystem::path& file) {
    if (file.extension() != ".desktop") return std::nullopt;
    const auto values = entryGroup(file);
    if (!values) return std::nullopt;
    auto value = [&](const char* key) {
        const auto found = values->find(key);
        return found == values->end() ? std::string() : found->second;
    };
    if (value("Type") != "Application") return std::nullopt;
    const std::string stem = file.stem().string();
    std::string id = programName(value("Exec"));
    if (id.empty()) id = stem;
    std::string name = value("Name");
    if (name.empty()) name = stem;
    return ExcludedApp{std::move(id), std::move(name)};
}

} // namespace kivo
